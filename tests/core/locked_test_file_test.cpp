/*
 * Checks the password lock on test files, first on bytes in memory and then on whole documents
 * saved to disk. A password becomes a key with a salt of its own, the key locks plain bytes, and
 * unlocking takes the password again and returns both the bytes and a key for the next save. The
 * byte tests use a cheap derivation because one of them unlocks the file once for each of its
 * bytes and each shorter length.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "testdocument/LockedTestFile.h"
#include "testdocument/TestDocumentFile.h"

namespace {

// A derivation cheap enough to run once per byte of a file; files of the program use the default.
constexpr KeyDerivation kQuick{1, 8};
// Where the header keeps the salt (docs/test-file.md).
constexpr std::size_t kSaltAt = 18;
constexpr std::size_t kSaltBytes = 16;

const std::string kPlain = "{\"format\":\"hurtohraf-test\",\"name\":\"Мельничук Богдан\"}\n";

TEST(LockedTestFile, RoundTripsAnyLengthAndKeepsItsKey) {
  const Secret password("пароль 1");
  const auto key = TestFileKey::FromPassword(password, kQuick);
  // 200,000 bytes are three pieces of 65,536 and a rest of 3,392, so this text covers several
  // pieces and a short last one. The letter written at each seventh place (0 gets 'a', 7 gets 'h')
  // makes the pieces differ, so pieces swapped or repeated would show in the comparison.
  std::string large(200'000, 'x');
  for (std::size_t k = 0; k < large.size(); k += 7) large[k] = static_cast<char>('a' + k % 26);
  for (const std::string& plain : {std::string(), kPlain, std::string(65536, 'y'), large}) {
    const std::string locked = LockTestBytes(plain, *key);
    EXPECT_TRUE(IsLockedTestBytes(locked));
    EXPECT_EQ(locked.find("Мельничук"), std::string::npos);
    const UnlockedTest unlocked = UnlockTestBytes(locked, password, "тест.hurtohraf");
    EXPECT_EQ(unlocked.bytes, plain) << plain.size();
    // Locked again with the key it gave, it opens with the same password.
    EXPECT_EQ(UnlockTestBytes(LockTestBytes(plain, *unlocked.key), password, "т").bytes, plain);
  }
}

TEST(LockedTestFile, AWrongPasswordIsRefused) {
  const std::string locked = LockTestBytes(kPlain, *TestFileKey::FromPassword(Secret("правильний"), kQuick));
  const std::string message =
      ErrorOf([&] { UnlockTestBytes(locked, Secret("неправильний"), "/x/тест.hurtohraf"); });
  EXPECT_EQ(
      message,
      "Тест \"/x/тест.hurtohraf\" не відкрито: пароль неправильний або файл пошкоджено. Нічого не змінено.");
  // An empty password must fail as well; only the refusal is checked here, not its wording.
  EXPECT_NE(ErrorOf([&] { UnlockTestBytes(locked, Secret(), "т"); }), "");
}

TEST(LockedTestFile, AKeyTellsWhetherItComesFromAPassword) {
  const auto key = TestFileKey::FromPassword(Secret("правильний"), kQuick);
  EXPECT_TRUE(key->IsDerivedFrom(Secret("правильний")));
  // Near misses count as other passwords: one letter short, or with a space at the end, so nothing
  // may be trimmed or compared by prefix.
  for (const char* other : {"неправильний", "правильни", "правильний ", ""})
    EXPECT_FALSE(key->IsDerivedFrom(Secret(other))) << other;
  // The same password under another salt gives another key; each still knows its password.
  const auto again = TestFileKey::FromPassword(Secret("правильний"), kQuick);
  EXPECT_TRUE(again->IsDerivedFrom(Secret("правильний")));
  const std::string locked = LockTestBytes(kPlain, *key);
  EXPECT_TRUE(UnlockTestBytes(locked, Secret("правильний"), "т").key->IsDerivedFrom(Secret("правильний")));
}

TEST(LockedTestFile, AFlippedByteAnywhereOrACutAnywhereIsFound) {
  const Secret password("пароль");
  const std::string locked = LockTestBytes(kPlain, *TestFileKey::FromPassword(password, kQuick));
  // The flips run through the header too, so a changed salt or parameter must end in an error just
  // as changed content does.
  for (std::size_t at = 0; at < locked.size(); ++at) {
    std::string changed = locked;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    EXPECT_NE(ErrorOf([&] { UnlockTestBytes(changed, password, "т"); }), "") << "byte " << at;
  }
  for (std::size_t length = 0; length < locked.size(); ++length)
    EXPECT_NE(ErrorOf([&] { UnlockTestBytes(locked.substr(0, length), password, "т"); }), "") << length;
  EXPECT_NE(ErrorOf([&] { UnlockTestBytes(locked + "x", password, "т"); }), "");
  // A file cut after a whole piece of a long test: its end is missing, though every piece left is sound.
  const std::string longLocked =
      LockTestBytes(std::string(std::size_t{65536} * 2, 'z'), *TestFileKey::FromPassword(password, kQuick));
  // The cut keeps 58 bytes before the first piece and 65,553 bytes of the piece itself, 65,536 of
  // text and 17 added by the locking. What is left would unlock, so the missing end must be
  // noticed by other means and told in its own words.
  const std::string message =
      ErrorOf([&] { UnlockTestBytes(longLocked.substr(0, 58 + 65553), password, "т"); });
  EXPECT_NE(message.find("обрізано"), std::string::npos) << message;
}

TEST(LockedTestFile, EverySaveWithAPasswordHasASaltOfItsOwn) {
  const Secret password("той самий");
  const std::string first = LockTestBytes(kPlain, *TestFileKey::FromPassword(password, kQuick));
  const std::string second = LockTestBytes(kPlain, *TestFileKey::FromPassword(password, kQuick));
  EXPECT_NE(first.substr(kSaltAt, kSaltBytes), second.substr(kSaltAt, kSaltBytes));
  // Everything before the salt depends only on the format and the derivation parameters, so it is
  // equal for two keys made with the same ones.
  EXPECT_EQ(first.substr(0, kSaltAt), second.substr(0, kSaltAt));
  EXPECT_EQ(first.substr(0, 8), "HURTLOCK");
}

TEST(LockedTestFile, ParametersBeyondTheLimitsAreRefusedWithoutDerivingAKey) {
  const Secret password("п");
  std::string locked = LockTestBytes(kPlain, *TestFileKey::FromPassword(password, kQuick));
  // Byte 17 is the last one before the salt and the highest of a little-endian number starting at
  // 14.
  locked[14 + 3] = '\x7F';  // memory: about 2 TiB
  EXPECT_NE(ErrorOf([&] { UnlockTestBytes(locked, password, "т"); }), "");
  // The oversized memory value is still in place, so this also shows that the version is judged
  // before the parameters.
  locked[8] = '\x02';  // a later version
  EXPECT_NE(ErrorOf([&] { UnlockTestBytes(locked, password, "т"); }).find("новіша версія"),
            std::string::npos);
}

class LockedTestDocumentTest : public TempFolderTest {};

TEST_F(LockedTestDocumentTest, ALockedTestSavesLockedAndOpensOnlyWithItsPassword) {
  TestDocument::Contents test = TestDocument::Blank();
  test.countText = "2";
  test.roster.SetRowCount(3);
  test.roster.SetCells(1, 1, Ansi("Мельничук Богдан"));
  test.roster.SetCells(1, 2, Ansi("Ярошенко Віра"));
  const Secret password("секрет");
  test.lock = TestFileKey::FromPassword(password, kQuick);
  const std::string path = PathOf("тест.hurtohraf");
  SaveTestDocumentFile(path, test);
  const std::string bytes = ReadBytes(path);
  EXPECT_TRUE(IsLockedTestFile(path));
  EXPECT_TRUE(IsTestDocumentFile(path));
  // The names are sought both in UTF-8 and in Windows-1251, since the document holds them in the
  // one and a file may carry the other.
  for (const char* secret : {"Мельничук", "Ярошенко", "hurtohraf-test"}) {
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    EXPECT_EQ(bytes.find(Ansi(secret)), std::string::npos) << secret;
  }
  const std::string refused = ErrorOf([&] { LoadAnyTest(path); });
  EXPECT_NE(refused.find("захищено паролем"), std::string::npos) << refused;
  const Secret wrong("інший");
  EXPECT_NE(ErrorOf([&] { LoadAnyTest(path, {}, nullptr, &wrong); }).find("пароль неправильний"),
            std::string::npos);
  const TestDocument::Contents opened = LoadAnyTest(path, {}, nullptr, &password);
  EXPECT_EQ(opened.roster.Cells(1, 2), Ansi("Ярошенко Віра"));
  // The lock must come back with the contents: the save below is given no password and can only
  // lock with this key.
  ASSERT_TRUE(opened.lock);
  // Saved again as the open test is, it stays locked.
  SaveTestDocumentFile(path, opened);
  EXPECT_TRUE(IsLockedTestFile(path));
  EXPECT_EQ(LoadAnyTest(path, {}, nullptr, &password).roster.Cells(1, 1), Ansi("Мельничук Богдан"));
}

}  // namespace
