#pragma once

#include <string.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A secret (a password) the program holds only while it needs it: never copied, and wiped from
// memory when it goes, so that no copy of it lingers in freed memory.
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string_view text) : m_bytes(text.begin(), text.end()) {}
  ~Secret() { Wipe(); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  Secret(Secret&& other) noexcept : m_bytes(std::move(other.m_bytes)) {}
  Secret& operator=(Secret&& other) noexcept {
    Wipe();
    m_bytes = std::move(other.m_bytes);
    return *this;
  }

  std::string_view View() const { return {m_bytes.data(), m_bytes.size()}; }
  bool Empty() const { return m_bytes.empty(); }

 private:
  void Wipe() {
    if (!m_bytes.empty()) ::explicit_bzero(m_bytes.data(), m_bytes.size());
  }

  std::vector<char> m_bytes;
};
