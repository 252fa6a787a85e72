// The document windows of both sides name their picker button and show or
// hide the import menu as their configuration says.
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "purchasing/cgjh.h"
#include "purchasing/cgrk.h"
#include "purchasing/cgth.h"
#include "sales/spck.h"
#include "sales/spxs.h"
#include "sales/xsth.h"
#include "tests/support/fixture.h"

namespace {

// One row of the table: how to build a window and what its two buttons should look like.
struct TradeWindowButtons {
  const char* window;
  // A factory rather than a finished window, so each one is built inside its own pass. Returning
  // the base type lets one loop handle both sides.
  std::function<std::unique_ptr<DocumentForm>()> make;
  QString addCaption;
  bool importShown;
};

class TradeWindowButtonsTest : public testsupport::ProgramFolderTest {};

TEST_F(TradeWindowButtonsTest, PickerCaptionAndImportMenuFollowTheWindowsConfiguration) {
  const std::vector<TradeWindowButtons> cases = {
      {"TF_Cgjh", [] { return std::make_unique<TF_Cgjh>(); }, "老商品添加(F2)", true},
      {"TF_Cgth", [] { return std::make_unique<TF_Cgth>(); }, "添加商品(F2)", false},
      {"TF_Cgrk", [] { return std::make_unique<TF_Cgrk>(); }, "商品添加(F2)", false},
      {"TF_Spxs", [] { return std::make_unique<TF_Spxs>(); }, "商品添加(F2)", true},
      {"TF_Xsth", [] { return std::make_unique<TF_Xsth>(); }, "添加商品(F2)", false},
      {"TF_Spck", [] { return std::make_unique<TF_Spck>(); }, "商品添加(F2)", false},
  };
  for (const TradeWindowButtons& c : cases) {
    SCOPED_TRACE(c.window);
    // No activation follows: caption and menu have to be right from construction alone. The window
    // is destroyed at the end of the pass.
    const std::unique_ptr<DocumentForm> form = c.make();
    EXPECT_EQ(form->addButton()->text(), c.addCaption);
    // isHidden is used because an unshown window reports its buttons as not visible, whatever was
    // configured.
    EXPECT_EQ(form->importButton()->isHidden(), !c.importShown);
  }
}

}  // namespace
