#pragma once
#include <QString>

class QWidget;

namespace finance {

// Opens the settlement of one document (TF_Yskgl_Sk for the customer side,
// else TF_Yfkgl_Fk) on that number; true when it saved something.
bool openDocumentSettlement(QWidget* parent, bool customerSide, const QString& djh);

}  // namespace finance
