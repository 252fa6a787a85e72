#pragma once
#include <QPointer>

class QWidget;

// One instance per form, created on first use and kept until the program
// ends: forms::get<TF_Cgjh>().
namespace forms {

// Takes the form into the registry, to be deleted at exit.
void keep(QWidget* form);
// Deletes every kept form (at exit; tests start afresh with it).
void destroyAll();

template <class T>
QPointer<T>& slot() {
  static QPointer<T> instance;
  return instance;
}

template <class T>
T& get() {
  QPointer<T>& p = slot<T>();
  if (!p) {
    p = new T();
    keep(p);
  }
  return *p;
}

template <class T>
bool exists() {
  return !slot<T>().isNull();
}

}  // namespace forms
