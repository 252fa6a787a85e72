#pragma once

// Warehouse operator lists (ck_asn) against the bound operator "10": only a
// whole item of the list names him, so "110" and "1,0" do not.
namespace testsupport {

struct OperatorList {
  const char* list;
  bool names;  // the list names operator "10"
};

inline constexpr OperatorList kOperatorTenLists[] = {
    {"110", false}, {"110,10", true}, {"10,", true}, {"1,0", false}, {"", false}};

}  // namespace testsupport
