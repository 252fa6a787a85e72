#pragma once
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/ui/windowing.h"

// A stock window opened over a shop fixture (`Shop`, e.g. TransferTest):
// the administrator's role with costs shown, the goods in one colour and
// one size group, each dialog the window opens run by the script under its
// class name, the window activated.
template <class Form, class Shop>
class StockWindowTest : public Shop {
 protected:
  void SetUp() override {
    Shop::SetUp();
    state::curRoleSn = state::kAdminRole;
    settings::canSeeCost = true;
    stockShop();
    this->db().exec("INSERT INTO qmx_colorz2 (colorz_sn, color_sn) VALUES ('C1', ?)", {Shop::kRed});
    this->db().exec("INSERT INTO qmx_cmz2 (cmz_sn, cm_sn) VALUES ('S1', ?), ('S1', ?)", {Shop::kM, Shop::kL});
    this->db().exec("UPDATE qmx_goods SET cmz_sn='S1', colorz_sn='C1', g_jy=0");
    windowing::setModalRunner([this](QWidget& w) {
      const QString name = QString::fromLatin1(w.metaObject()->className());
      if (scripts.contains(name)) scripts[name](w);
    });
    form = std::make_unique<Form>();
    form->FormActivate();
  }
  void TearDown() override {
    form.reset();
    windowing::setModalRunner(nullptr);
    state::curRoleSn.clear();
    settings::resetDefaults();
    Shop::TearDown();
  }
  // The window's own goods and settings, before the groups are given.
  virtual void stockShop() {}

  std::unique_ptr<Form> form;
  QHash<QString, std::function<void(QWidget&)>> scripts;
};
