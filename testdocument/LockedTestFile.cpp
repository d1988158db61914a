/*
 * Encrypts a test's bytes under a key derived from a password, and decrypts them again. Locking
 * writes a plain header with the derivation's parameters and salt, then the content as a chain of
 * authenticated pieces, the last of which is tagged as final. Unlocking checks the header, derives
 * the key from the password with the stored parameters, and follows the chain until the final tag.
 * It hands the key back with the bytes, so that later saves can use it without another derivation.
 * Both directions share the offsets below, which therefore define the file's layout.
 */
#include "testdocument/LockedTestFile.h"

#include <sodium.h>

#include "files/TextFile.h"
#include "platform/core/PlatformError.h"

namespace {

// The header: magic, version, key derivation (algorithm, passes, memory in KiB, salt), then the
// secretstream's own header. Numbers are little-endian.
constexpr std::string_view kMagic = "HURTLOCK";
constexpr unsigned char kVersion = 1;
constexpr unsigned char kArgon2id = 2;  // libsodium's crypto_pwhash_ALG_ARGON2ID13
// The two bytes after the 8-byte magic hold the version and the algorithm. The passes therefore
// start at byte 10, the memory at 14, the salt at 18 and the stream's header at 34.
constexpr std::size_t kDerivationAt = kMagic.size() + 2;
constexpr std::size_t kSaltAt = kDerivationAt + 8;
constexpr std::size_t kStreamHeaderAt = kSaltAt + TestFileKey::kSaltBytes;
constexpr std::size_t kHeaderBytes = kStreamHeaderAt + crypto_secretstream_xchacha20poly1305_HEADERBYTES;
// The test file's bytes go in pieces of this size, each authenticated on its own.
constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;
// Each sealed piece is longer than its plain text by a fixed number of bytes (17 in libsodium), so
// a full one takes 65536 + 17 = 65553 bytes.
constexpr std::size_t kSealedChunkBytes = kChunkBytes + crypto_secretstream_xchacha20poly1305_ABYTES;
// What a reader accepts of the derivation's parameters: a file must not make it run for hours or
// take more memory than a laptop has.
constexpr std::uint32_t kMaxPasses = 16;
// In KiB: 1024 * 1024 KiB is 1 GiB.
constexpr std::uint32_t kMaxMemoryKiB = 1024 * 1024;

// sodium_init() gives 1 when the library is ready already, so every entry point that encrypts or
// derives can call this first.
void EnsureSodium() {
  if (sodium_init() < 0) throw PlatformError("Не вдалося підготувати шифрування (libsodium).");
}

void PutUint32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Needs four bytes from `at` on; the caller checks the length. The cast to unsigned char keeps a
// byte of 0x80 or more from being sign-extended over the higher ones.
std::uint32_t GetUint32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int k = 3; k >= 0; --k)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  return value;
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

void DeriveKey(const Secret& password, const KeyDerivation& derivation,
               const std::array<unsigned char, TestFileKey::kSaltBytes>& salt,
               std::array<unsigned char, TestFileKey::kKeyBytes>& key) {
  // An empty password has no storage of its own; libsodium takes a pointer to something all the same.
  const char* text = password.Empty() ? "" : password.View().data();
  // The memory is kept in KiB but libsodium wants bytes; widening before the multiplication keeps
  // a large value from wrapping in 32 bits.
  if (crypto_pwhash(key.data(), key.size(), text, password.View().size(), salt.data(), derivation.passes,
                    static_cast<std::size_t>(derivation.memoryKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw PlatformError("Не вдалося обчислити ключ із пароля: забракло пам'яті.");
}

std::string Refusal(const std::string& fileName, const std::string& reason) {
  return "Тест \"" + ExpandFileName(fileName) + "\" не відкрито: " + reason + " Нічого не змінено.";
}

}  // namespace

// The salt is new on each call, so the same password gives a different key every time and two keys
// cannot be compared to see whether their passwords match; IsDerivedFrom is for that. The
// parameters have to lie in the ranges UnlockTestBytes accepts, or it will refuse the files locked
// with this key.
std::shared_ptr<const TestFileKey> TestFileKey::FromPassword(const Secret& password,
                                                             KeyDerivation derivation) {
  EnsureSodium();
  std::shared_ptr<TestFileKey> key(new TestFileKey());
  key->m_derivation = derivation;
  randombytes_buf(key->m_salt.data(), key->m_salt.size());
  DeriveKey(password, derivation, key->m_salt, key->m_key);
  return key;
}

// Unlike a plain memset before an object dies, sodium_memzero is not optimised away.
TestFileKey::~TestFileKey() { sodium_memzero(m_key.data(), m_key.size()); }

bool TestFileKey::IsDerivedFrom(const Secret& password) const {
  EnsureSodium();
  std::array<unsigned char, kKeyBytes> candidate{};
  DeriveKey(password, m_derivation, m_salt, candidate);
  // sodium_memcmp takes the same time wherever the keys differ.
  const bool same = sodium_memcmp(candidate.data(), m_key.data(), candidate.size()) == 0;
  sodium_memzero(candidate.data(), candidate.size());
  return same;
}

bool IsLockedTestBytes(std::string_view head) { return head.starts_with(kMagic); }

bool IsLockedTestFile(const std::string& path) {
  return IsLockedTestBytes(LoadBytesFromFile(path, kMagic.size()));
}

std::string LockTestBytes(std::string_view plain, const TestFileKey& key) {
  EnsureSodium();
  std::string out(kMagic);
  out += static_cast<char>(kVersion);
  out += static_cast<char>(kArgon2id);
  PutUint32(out, key.m_derivation.passes);
  PutUint32(out, key.m_derivation.memoryKiB);
  out.append(reinterpret_cast<const char*>(key.m_salt.data()), key.m_salt.size());
  crypto_secretstream_xchacha20poly1305_state state;
  unsigned char streamHeader[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
  // Makes a random stream header for each call, so one key can lock many saves and equal content
  // still gives different bytes.
  crypto_secretstream_xchacha20poly1305_init_push(&state, streamHeader, key.m_key.data());
  out.append(reinterpret_cast<const char*>(streamHeader), sizeof streamHeader);
  // 100000 bytes make two pieces, of 65536 and 34464. Exactly 65536 bytes also make two, the
  // second empty, and an empty test makes one empty piece.
  const std::size_t chunks = plain.size() / kChunkBytes + 1;  // the last one, maybe empty, ends the stream
  out.reserve(kHeaderBytes + plain.size() + chunks * crypto_secretstream_xchacha20poly1305_ABYTES);
  const std::string header = out;
  for (std::size_t k = 0; k < chunks; ++k) {
    const std::string_view piece = plain.substr(k * kChunkBytes, kChunkBytes);
    const bool last = k + 1 == chunks;
    const std::size_t at = out.size();
    out.resize(at + piece.size() + crypto_secretstream_xchacha20poly1305_ABYTES);
    // The header is the first piece's additional data, so that a change of any of its bytes is found.
    crypto_secretstream_xchacha20poly1305_push(&state, reinterpret_cast<unsigned char*>(out.data() + at),
                                               nullptr, Bytes(piece), piece.size(),
                                               k == 0 ? Bytes(header) : nullptr, k == 0 ? header.size() : 0,
                                               last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                                    : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
  }
  sodium_memzero(&state, sizeof state);
  return out;
}

UnlockedTest UnlockTestBytes(std::string_view locked, const Secret& password, const std::string& fileName) {
  EnsureSodium();
  // The cheap checks come before the slow derivation, and the length is checked before any field
  // past the magic is read.
  if (!IsLockedTestBytes(locked)) throw PlatformError(Refusal(fileName, "це не тест, захищений паролем."));
  if (locked.size() < kHeaderBytes) throw PlatformError(Refusal(fileName, "файл обрізано."));
  if (static_cast<unsigned char>(locked[kMagic.size()]) != kVersion)
    throw PlatformError(Refusal(fileName, "його записала новіша версія програми. Оновіть програму."));
  KeyDerivation derivation{GetUint32(locked, kDerivationAt), GetUint32(locked, kDerivationAt + 4)};
  // These values come from the file and are not authenticated yet, so their ranges are checked
  // before they decide how much time and memory the derivation takes.
  if (static_cast<unsigned char>(locked[kMagic.size() + 1]) != kArgon2id || derivation.passes < 1 ||
      derivation.passes > kMaxPasses || derivation.memoryKiB < 8 || derivation.memoryKiB > kMaxMemoryKiB)
    throw PlatformError(Refusal(fileName, "пароль неправильний або файл пошкоджено."));
  // The destructor wipes the key if one of the refusals below throws.
  std::shared_ptr<TestFileKey> key(new TestFileKey());
  key->m_derivation = derivation;
  std::copy_n(Bytes(locked) + kSaltAt, key->m_salt.size(), key->m_salt.begin());
  DeriveKey(password, derivation, key->m_salt, key->m_key);

  crypto_secretstream_xchacha20poly1305_state state;
  if (crypto_secretstream_xchacha20poly1305_init_pull(&state, Bytes(locked) + kStreamHeaderAt,
                                                      key->m_key.data()) != 0)
    throw PlatformError(Refusal(fileName, "пароль неправильний або файл пошкоджено."));
  const std::string_view header = locked.substr(0, kHeaderBytes);
  UnlockedTest result;
  std::size_t at = kHeaderBytes;
  bool ended = false;
  while (!ended) {
    // Running out of bytes before the final tag means a cut, even one that falls exactly between
    // two pieces.
    if (at >= locked.size()) throw PlatformError(Refusal(fileName, "файл обрізано."));
    // substr stops at the end of the data, so the last piece may be shorter than a full one.
    const std::string_view sealed = locked.substr(at, kSealedChunkBytes);
    if (sealed.size() < crypto_secretstream_xchacha20poly1305_ABYTES)
      throw PlatformError(Refusal(fileName, "файл обрізано."));
    const std::size_t plainAt = result.bytes.size();
    result.bytes.resize(plainAt + sealed.size() - crypto_secretstream_xchacha20poly1305_ABYTES);
    unsigned char tag = 0;
    // The header goes in with the first piece, just as LockTestBytes put it in; a wrong password
    // or a changed header byte makes this first pull fail.
    const bool first = at == kHeaderBytes;
    if (crypto_secretstream_xchacha20poly1305_pull(
            &state, reinterpret_cast<unsigned char*>(result.bytes.data() + plainAt), nullptr, &tag,
            Bytes(sealed), sealed.size(), first ? Bytes(header) : nullptr, first ? header.size() : 0) != 0) {
      sodium_memzero(result.bytes.data(), result.bytes.size());
      throw PlatformError(Refusal(fileName, "пароль неправильний або файл пошкоджено."));
    }
    at += sealed.size();
    ended = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
    // Only the final piece may be short, as LockTestBytes fills every earlier one.
    if (!ended && sealed.size() < kSealedChunkBytes) {
      sodium_memzero(result.bytes.data(), result.bytes.size());
      throw PlatformError(Refusal(fileName, "файл обрізано."));
    }
  }
  sodium_memzero(&state, sizeof state);
  // The final tag ends the authenticated data, so anything after it would go unnoticed without
  // this check.
  if (at != locked.size()) {
    sodium_memzero(result.bytes.data(), result.bytes.size());
    throw PlatformError(Refusal(fileName, "після кінця захищених даних у ньому є зайві байти."));
  }
  result.key = std::move(key);
  return result;
}
