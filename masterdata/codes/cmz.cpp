/*
 * Fits the shared group forms to sizes: the constructors hand over groups::sizes() with its
 * captions, and the overrides tell each form which companion dialogs to use.
 */
#include "masterdata/codes/cmz.h"

#include "platform/ui/forms.h"

TF_Cmz::TF_Cmz(QWidget* parent)
    : GroupListForm(groups::sizes(), groups::sizeCaptions(), "TF_Cmz", QStringLiteral("尺码组"), parent) {}
QWidget& TF_Cmz::nameDialog() { return forms::get<TF_Cmz_Add>(); }
QWidget& TF_Cmz::memberEditor() { return forms::get<TF_Cmz_Zl>(); }

TF_Cmz_Add::TF_Cmz_Add(QWidget* parent)
    : GroupNameForm(groups::sizes(), "TF_Cmz_Add", QStringLiteral("增加尺码组"), parent) {}
// Points back to the list form, which in turn names this dialog in nameDialog().
groups::GroupListForm& TF_Cmz_Add::list() { return forms::get<TF_Cmz>(); }

TF_Cmz_Zl::TF_Cmz_Zl(QWidget* parent)
    : MemberEditorForm(groups::sizes(), groups::sizeCaptions(), "TF_Cmz_Zl", QStringLiteral("尺码组资料"), parent) {}
groups::ItemForm& TF_Cmz_Zl::addForm() { return forms::get<TF_Cm_Add>(); }
groups::ItemForm& TF_Cmz_Zl::modiForm() { return forms::get<TF_Cm_Modi>(); }

TF_Cm_Add::TF_Cm_Add(QWidget* parent)
    : ItemForm(groups::sizes(), groups::sizeCaptions(), false, "TF_Cm_Add", QStringLiteral("增加尺码"), parent) {}

// Differs from TF_Cm_Add in the flag, true for changing a size and false for adding one, besides
// name and title.
TF_Cm_Modi::TF_Cm_Modi(QWidget* parent)
    : ItemForm(groups::sizes(), groups::sizeCaptions(), true, "TF_Cm_Modi", QStringLiteral("修改尺码"), parent) {}
