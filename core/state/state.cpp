#include "core/state/state.h"

namespace state {

QString curOperatorName;
QString curOperatorSn;
QString curRoleSn;
QString localIp;
QString dbFileName = QStringLiteral("qmx.mdb");

QString formParam;
QString openerTag;
QString editMode;
QString docFormTag;
QString curGoodsSn;
QString curCustomerSn;
QString curSupplierSn;
QString detailTable;
QString cancelResult;
QString gridHintAck;
QString handOverText;
QString photoFilePath;
QString dialogResult;
QString dialogParam;
QString formResult;
QString dateDialogKind;
QString returnSourceDocNo;
QString printStyleKind;

void resetLogin() {
  curOperatorName.clear();
  curOperatorSn.clear();
  curRoleSn.clear();
  localIp.clear();
  dbFileName = QStringLiteral("qmx.mdb");
}

void resetHandOver() {
  for (QString* v : {&formParam, &openerTag, &editMode, &docFormTag, &curGoodsSn, &curCustomerSn,
                     &curSupplierSn, &detailTable, &cancelResult, &gridHintAck, &handOverText,
                     &photoFilePath, &dialogResult, &dialogParam, &formResult, &dateDialogKind,
                     &returnSourceDocNo, &printStyleKind})
    v->clear();
}

}  // namespace state
