#pragma once
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "purchasing/cgrk.h"
#include "tests/support/fixture.h"

// A stock-in or stock-out window (Form) in a program folder holding its
// report template, goods G1 (衬衫, red M) and the window's previews caught
// into a PDF; the test writes its documents and then calls open().
template <class Form>
class FollowerPrintTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    state::curRoleSn = state::kAdminRole;
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M')");
    db().exec("insert into qmx_goods (g_sn,g_name,dw_name,g_kc) values ('G1','衬衫','件',7)");
    pdf = folder->file("tmp/out.pdf");
  }
  // The window, its template copied from the shipped ones.
  void open(const QString& templateFile) {
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + templateFile,
                            folder->file("report/" + templateFile)));
    form = std::make_unique<Form>();
    form->templatePrinter()->showReport = [this](report::Report& r) {
      used = QFileInfo(r.fileName()).fileName();
      r.exportPdf(pdf);
    };
  }
  void TearDown() override {
    form.reset();
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }
  std::unique_ptr<Form> form;
  QString pdf, used;
};
