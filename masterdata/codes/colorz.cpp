/*
 * Binds the shared group dialogs to colours by handing them groups::colors(), the colour captions,
 * an object name and a title. The overrides link the forms: the group list opens the name dialog
 * and the member editor, the name dialog reads the selected group back from the list, and the
 * member editor opens the two item forms.
 */
#include "masterdata/codes/colorz.h"

#include "platform/ui/forms.h"

TF_Colorz::TF_Colorz(QWidget* parent)
    : GroupListForm(groups::colors(), groups::colorCaptions(), "TF_Colorz", QStringLiteral("颜色组"), parent) {}
QWidget& TF_Colorz::nameDialog() { return forms::get<TF_Colorz_Add>(); }
QWidget& TF_Colorz::memberEditor() { return forms::get<TF_Colorz_Zl>(); }

TF_Colorz_Add::TF_Colorz_Add(QWidget* parent)
    : GroupNameForm(groups::colors(), "TF_Colorz_Add", QStringLiteral("增加颜色组"), parent) {}
groups::GroupListForm& TF_Colorz_Add::list() { return forms::get<TF_Colorz>(); }

TF_Colorz_Zl::TF_Colorz_Zl(QWidget* parent)
    : MemberEditorForm(groups::colors(), groups::colorCaptions(), "TF_Colorz_Zl", QStringLiteral("颜色组资料"), parent) {}
groups::ItemForm& TF_Colorz_Zl::addForm() { return forms::get<TF_Color_Add>(); }
groups::ItemForm& TF_Colorz_Zl::modiForm() { return forms::get<TF_Color_Modi>(); }

TF_Color_Add::TF_Color_Add(QWidget* parent)
    : ItemForm(groups::colors(), groups::colorCaptions(), false, "TF_Color_Add", QStringLiteral("增加颜色"), parent) {}

// The true flag makes ItemForm prefill its fields and save through modifyItem().
TF_Color_Modi::TF_Color_Modi(QWidget* parent)
    : ItemForm(groups::colors(), groups::colorCaptions(), true, "TF_Color_Modi", QStringLiteral("修改颜色信息"), parent) {}
