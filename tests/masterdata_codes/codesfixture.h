#pragma once
#include <QStringList>

#include "tests/support/screentest.h"

// A fresh database with helpers to make colours, sizes, their groups and
// products for the SKU barcode cases.
class CodesTest : public testsupport::ScreenTest {
 protected:

  // A colour group `sn` holding new colours with these fragments (names
  // "c<fragment>"), in this order; returns the colour codes.
  QStringList makeColorGroup(const QString& sn, const QStringList& fragments);
  QStringList makeSizeGroup(const QString& sn, const QStringList& fragments);
  void makeProduct(const QString& sn, const QString& name, const QString& barcode, const QString& colorz,
                   const QString& cmz, int format = 1);
  // tm_tm of the product's SKU rows in row order.
  QStringList skuCodes(const QString& goodsSn);

 private:
  int nextColor_ = 200001;
  int nextSize_ = 200001;
};
