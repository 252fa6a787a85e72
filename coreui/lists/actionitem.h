#pragma once
#include <QString>
#include <functional>

class QComboBox;

// A code combo's trailing action item ("添加新部门..." with code "-1"):
// choosing it runs the action (a maintenance dialog that refills the
// combo) instead of selecting it. The combo is left on no item when the
// action did not select one.
namespace lists {

void onActionItem(QComboBox* combo, const QString& code, std::function<void()> action);

}  // namespace lists
