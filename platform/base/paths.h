#pragma once
#include <QString>

// The program folder holds both executables and the folders beside them
// (data/, report/, Layout/, picture/, skinfiles/, tmp/ ...).
namespace paths {

// Folder of the running executable unless a test set another one.
QString programFolder();
void setProgramFolder(const QString& folder);

// programFolder() + "/" + relative, e.g. inProgram("data/qmx.mdb").
QString inProgram(const QString& relative);
QString dataFolder();
QString dataFile(const QString& fileName);

// Creates the folders the programs expect, when missing.
void ensureProgramFolders();

}  // namespace paths
