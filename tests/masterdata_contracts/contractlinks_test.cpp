/*
 * Checks what linking and deleting a contract does to its row, to the stored attachment and to the
 * document header that refers to it. Contracts are inserted by plain SQL, which allows
 * combinations of path and stored name that are awkward to reach through the screens. The delete
 * tests then compare the rows and files that must go with neighbours that must stay.
 */
#include <QDir>
#include <QFile>

#include "masterdata/contracts/rules/contractstore.h"
#include "platform/base/paths.h"
#include "posting/store/contractlinks.h"
#include "tests/masterdata_contracts/contractsfixture.h"

namespace {

class ContractLinksTest : public ContractsTest {
 protected:
  // The stored name and the original name are separate: ht_fujian takes the argument, while
  // ht_fjname is fixed. Every row starts with partner 100002, so a changed partner shows up.
  void addContract(const QString& sn, const QString& path, const QString& stored, const QString& docNo = {}) {
    db().exec(
        "insert into qmx_htgl (ht_sn,ht_name,ht_path,ht_fujian,ht_fjname,ht_type,u_sn,ghs_sn,gl_djh) "
        "values (?,?,?,?,'原件.pdf','ghs','100002','100002',?)",
        {sn, "合同" + sn, path, stored, docNo});
  }
  QString folder() { return contracts::localFolder("ghs"); }
};

}  // namespace

TEST_F(ContractLinksTest, LinkSetsPartnerAndDocumentOnTheContractOnly) {
  addContract("100001", "", "");
  addContract("100002", "", "");
  posting::linkContract(db(), "100001", "100009", "CJ24010110001");
  EXPECT_EQ(text("select ghs_sn || '/' || gl_djh from qmx_htgl where ht_sn='100001'"), "100009/CJ24010110001");
  // A NULL in the concatenation would make the whole text NULL, hence the coalesce around gl_djh.
  EXPECT_EQ(text("select ghs_sn || '/' || coalesce(gl_djh,'') from qmx_htgl where ht_sn='100002'"), "100002/");
}

TEST_F(ContractLinksTest, DeleteRemovesRowsAndOnlyTheLocalStoredCopy) {
  // Has the same name as the ht_fjname of the contracts, but lies outside the contract folder and
  // must survive the delete.
  const QString picked = sourceFile("原件.pdf", "picked by the user");
  writeAll(folder() + "20240101101010100.pdf", "local copy");
  writeAll(folder() + "20240101101010200.pdf", "copy of a remote contract");
  addContract("100001", folder(), "20240101101010100.pdf");
  addContract("100002", posting::kRemoteContractPath, "20240101101010200.pdf");
  addContract("100003", folder(), "");              // no attachment: the folder itself stays
  writeAll(paths::inProgram("keep.txt"), "outside");
  // Appended to the folder, this name would lead to the keep.txt written just above. The row still
  // goes, the file does not.
  addContract("100004", folder(), "../keep.txt");   // never a file outside the folder

  // 100099 has no row; deleting an unknown number must pass quietly.
  for (const char* sn : {"100001", "100002", "100003", "100004", "100099"}) posting::deleteContractFiles(db(), sn);

  EXPECT_EQ(count("select count(*) from qmx_htgl"), 0);
  EXPECT_FALSE(QFile::exists(folder() + "20240101101010100.pdf"));
  EXPECT_TRUE(QFile::exists(folder() + "20240101101010200.pdf"));  // the server's copy is the one that counts
  EXPECT_TRUE(QDir(folder()).exists());
  EXPECT_EQ(readAll(picked), "picked by the user");
  EXPECT_TRUE(QFile::exists(paths::inProgram("keep.txt")));
}

TEST_F(ContractLinksTest, DeletingAContractUnlinksTheHeaderItBelongsTo) {
  db().exec("insert into qmx_jhd (j_sn, ht_sn) values ('CJ24010110001','100001')");
  // This receipt names contract 100002, but that contract's own gl_djh points to a sale. The
  // header to clear is found by the contract's document number, not by searching for its ht_sn.
  db().exec("insert into qmx_jhd (j_sn, ht_sn) values ('CJ24010110002','100002')");
  db().exec("insert into qmx_lsxsd (gl_djh, ht_sn) values ('XS24010110001','100002')");
  db().exec("insert into qmx_lsxsd (gl_djh, ht_sn) values ('XS24010110002','100003')");
  addContract("100001", "", "", "CJ24010110001");
  addContract("100002", "", "", "XS24010110001");
  // Its number starts with neither CJ nor XS, so the sale that names contract 100003 keeps its
  // link.
  addContract("100003", "", "", "QT24010110001");  // any other number clears no header

  contracts::deleteContract(db(), "100001");
  contracts::deleteContract(db(), "100002");
  contracts::deleteContract(db(), "100003");

  EXPECT_EQ(count("select count(*) from qmx_htgl"), 0);
  EXPECT_EQ(text("select ht_sn from qmx_jhd where j_sn='CJ24010110001'"), "");
  EXPECT_EQ(text("select ht_sn from qmx_jhd where j_sn='CJ24010110002'"), "100002");
  EXPECT_EQ(text("select ht_sn from qmx_lsxsd where gl_djh='XS24010110001'"), "");
  EXPECT_EQ(text("select ht_sn from qmx_lsxsd where gl_djh='XS24010110002'"), "100003");
}
