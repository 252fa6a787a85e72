// Put first on the include path of the window-free targets: any Qt Widgets
// header pulls this one in and stops the build.
#error "Qt Widgets is used in a window-free target (core, posting or a platform base library)"
