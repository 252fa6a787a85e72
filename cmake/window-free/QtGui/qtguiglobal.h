// Put first on the include path of the window-free targets: any Qt Gui
// header pulls this one in and stops the build.
#error "Qt Gui is used in a window-free target (core, posting or a platform base library)"
