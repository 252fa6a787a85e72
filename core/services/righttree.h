#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The right tree: the seven modules of a role in their fixed order, each
// with its positions' captions. Right n of a module is the n-th caption
// under its root; the same caption may stand under two roots, so a
// position is always taken from the place, never from the caption.
namespace righttree {

struct Module {
  QString key;       // qmx_role column: cggl, xsgl, ...
  QString caption;   // root caption: "采购管理", ...
  QStringList positions;  // captions of positions 1..n
};

const std::vector<Module>& modules();
// nullptr for an unknown key.
const Module* module(const QString& key);

// A stored right text fitted to the module: one '0'/'1' per position, a
// missing or other character read as not granted.
QString normalized(const Module& m, const QString& stored);

}  // namespace righttree
