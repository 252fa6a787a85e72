#pragma once
#include <QString>
#include <mutex>
#include <type_traits>

// A system library opened by its soname the first time a feature calls
// into it, and kept open until exit. The programs link the few functions
// they call as forwarding stubs instead of the library, so a start pays
// neither the library nor what it pulls in (TLS, Kerberos, LDAP ...)
// unless that feature is used.
namespace systemlib {

class Library {
 public:
  explicit Library(const char* soname) : soname_(soname) {}
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Opens the library once; false when it cannot be loaded.
  bool load();
  // The loader's text when the library cannot be loaded, else empty.
  QString problem();
  // The function, or nullptr when the library or the function is missing.
  void* symbol(const char* name);

 private:
  const char* soname_;
  std::once_flag once_;
  void* handle_ = nullptr;
  QString problem_;
};

// As forward below, for calls whose zero result would mean success: a
// missing library or function gives `missing` instead.
template <auto Stub, typename R, typename... A>
R forwardOr(R missing, Library& lib, const char* name, A... args) {
  static const auto real = reinterpret_cast<decltype(Stub)>(lib.symbol(name));
  return real ? real(args...) : missing;
}

// Calls `name` of `lib` with the type of the stub that forwards to it; a
// missing library or function gives the value-initialised result (a null
// pointer, 0), which callers already meet as a failure.
template <auto Stub, typename... A>
auto forward(Library& lib, const char* name, A... args) {
  using R = decltype(Stub(args...));
  if constexpr (std::is_void_v<R>) {
    static const auto real = reinterpret_cast<decltype(Stub)>(lib.symbol(name));
    if (real) real(args...);
  } else {
    return forwardOr<Stub>(R{}, lib, name, args...);
  }
}

// A module of the programs' own, lib<name>.so beside the executables,
// opened on first use for the same reason: `symbol` of it, or nullptr with
// the loader's text in *problem when it is missing.
void* moduleSymbol(const char* module, const char* symbol, QString* problem = nullptr);
// A second folder to look in, for programs that do not live beside the
// modules (the tests and benchmarks of the build).
void setModuleFolder(const QString& folder);

}  // namespace systemlib
