#include <curl/curl.h>
#include <gtest/gtest.h>

#include <QFile>

#include "platform/base/systemlibrary.h"

namespace {

int answer(int x) { return x; }
const char* text(const char* x) { return x; }
void nothing(int) {}

}  // namespace

// A library that is not on the machine: every call fails as the caller's
// own failure (null, 0) instead of ending the program, and says why.
TEST(SystemLibrary, MissingLibraryGivesValueInitialisedResultsAndItsReason) {
  systemlib::Library missing("libgarm-not-installed.so.9");
  EXPECT_FALSE(missing.load());
  EXPECT_TRUE(missing.problem().contains("libgarm-not-installed.so.9")) << missing.problem().toStdString();
  EXPECT_EQ(missing.symbol("answer"), nullptr);
  EXPECT_EQ(systemlib::forward<answer>(missing, "answer", 42), 0);
  EXPECT_EQ(systemlib::forward<text>(missing, "text", "x"), nullptr);
  systemlib::forward<nothing>(missing, "nothing", 1);

  QString problem;
  EXPECT_EQ(systemlib::moduleSymbol("garmnotbuilt", "entry", &problem), nullptr);
  EXPECT_TRUE(problem.contains("libgarmnotbuilt.so")) << problem.toStdString();
}

TEST(SystemLibrary, ProgramModulesAreFoundBesideThePrograms) {
  QString problem;
  EXPECT_NE(systemlib::moduleSymbol("garmcamera", "garmCameraApi", &problem), nullptr) << problem.toStdString();
  EXPECT_EQ(systemlib::moduleSymbol("garmcamera", "noSuchEntry", &problem), nullptr);
  EXPECT_EQ(problem, "noSuchEntry missing");
}

// curl is opened by its first call; every kind of option argument (long,
// text, curl_off_t, function) reaches it through the forwarding stub.
TEST(SystemLibrary, CurlOptionsOfEachTypeReachTheLibrary) {
  CURL* c = curl_easy_init();
  ASSERT_NE(c, nullptr);
  // Values arrive whole: curl refuses the negative ones itself.
  EXPECT_EQ(curl_easy_setopt(c, CURLOPT_PORT, 8080L), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(c, CURLOPT_PORT, 70000L), CURLE_BAD_FUNCTION_ARGUMENT);
  EXPECT_EQ(curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(1) << 40), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(-1)), CURLE_BAD_FUNCTION_ARGUMENT);
  EXPECT_EQ(curl_easy_setopt(c, CURLOPT_URL, "http://127.0.0.1:9/x"), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char*, size_t, size_t n, void*) { return n; }), CURLE_OK);
  int mine = 0;
  EXPECT_EQ(curl_easy_setopt(c, CURLOPT_PRIVATE, &mine), CURLE_OK);
  void* back = nullptr;
  EXPECT_EQ(curl_easy_getinfo(c, CURLINFO_PRIVATE, &back), CURLE_OK);
  EXPECT_EQ(back, &mine);
  EXPECT_STREQ(curl_easy_strerror(CURLE_COULDNT_CONNECT), "Couldn't connect to server");
  curl_easy_cleanup(c);
  QFile maps("/proc/self/maps");
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  EXPECT_TRUE(maps.readAll().contains("libcurl.so.4"));
}
