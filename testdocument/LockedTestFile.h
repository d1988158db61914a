#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Secret.h"

// A test file locked with a password (see docs/test-file.md, "Locked test files"): the test file's
// bytes encrypted with XChaCha20-Poly1305 in libsodium's secretstream form, under a key derived from
// the password with Argon2id and a random salt, after a small header that names the format, its
// version and the key derivation's parameters. Any change of a byte, and a cut anywhere, is found.

struct UnlockedTest;

// The cost of the key derivation: Argon2id's passes and memory.
struct KeyDerivation {
  std::uint32_t passes = 3;
  std::uint32_t memoryKiB = 64 * 1024;
};

// A key derived from a password, with the salt and parameters it was derived with; wiped when it
// goes. The open test keeps it, so that its saves and recovery copies are locked without asking for
// the password again.
class TestFileKey {
 public:
  // Derives a key with a new random salt; takes the time and memory the derivation asks for.
  // Throws PlatformError when the memory cannot be had.
  static std::shared_ptr<const TestFileKey> FromPassword(const Secret& password,
                                                         KeyDerivation derivation = {});
  ~TestFileKey();
  TestFileKey(const TestFileKey&) = delete;

  // Whether the key comes from the password: derives it again with this key's salt and parameters,
  // so it takes as long as the first derivation.
  bool IsDerivedFrom(const Secret& password) const;
  TestFileKey& operator=(const TestFileKey&) = delete;

  static constexpr std::size_t kSaltBytes = 16;
  static constexpr std::size_t kKeyBytes = 32;

 private:
  TestFileKey() = default;
  friend std::string LockTestBytes(std::string_view plain, const TestFileKey& key);
  friend UnlockedTest UnlockTestBytes(std::string_view locked, const Secret& password,
                                      const std::string& fileName);

  KeyDerivation m_derivation;
  std::array<unsigned char, kSaltBytes> m_salt{};
  std::array<unsigned char, kKeyBytes> m_key{};
};

// Whether bytes begin as a locked test file does.
bool IsLockedTestBytes(std::string_view head);
// Whether the file is a locked test file. Throws PlatformError "Cannot open file ..." when it
// cannot be read.
bool IsLockedTestFile(const std::string& path);

// The locked file's bytes for a test file's bytes.
std::string LockTestBytes(std::string_view plain, const TestFileKey& key);

struct UnlockedTest {
  std::string bytes;                       // the test file's bytes
  std::shared_ptr<const TestFileKey> key;  // the key they were locked with
};
// Unlocks a locked file's bytes. Throws PlatformError with a Ukrainian message naming the file for a
// wrong password or a changed byte (which cannot be told apart), a cut file, and a version or
// parameters this program does not know.
UnlockedTest UnlockTestBytes(std::string_view locked, const Secret& password, const std::string& fileName);
