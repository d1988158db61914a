#include "history/PackedTextChanges.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// A change's first byte: the text's code in its top two bits (kLiteral: the text follows in full),
// the column gap from the change before it in the same row in the rest (kEscape: the row step and
// column follow as numbers).
constexpr unsigned kLiteral = 3;
constexpr unsigned kEscape = 63;
constexpr std::size_t kPaletteSize = 3;
// Changes unpacked at once while exchanging.
constexpr std::size_t kPieceChanges = 1 << 16;

std::uint64_t ZigZag(long long value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
long long UnZigZag(std::uint64_t value) {
  return static_cast<long long>(value >> 1) ^ -static_cast<long long>(value & 1);
}

// The short texts most frequent among the changes, at most kPaletteSize of them: the marks of a
// sociomatrix, not the names that come first in it.
std::vector<std::string> FrequentTexts(const std::vector<CellTextChange>& changes) {
  constexpr std::size_t kShort = 16;
  std::unordered_map<std::string_view, std::size_t> counts;
  for (const CellTextChange& change : changes)
    if (change.text.size() <= kShort) ++counts[change.text];
  std::vector<std::pair<std::size_t, std::string_view>> byCount;
  byCount.reserve(counts.size());
  for (const auto& [text, count] : counts) byCount.emplace_back(count, text);
  const auto kept = byCount.begin() + static_cast<long>(std::min(kPaletteSize, byCount.size()));
  std::partial_sort(byCount.begin(), kept, byCount.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<std::string> palette;
  for (auto it = byCount.begin(); it != kept; ++it) palette.emplace_back(it->second);
  return palette;
}

}  // namespace

class PackedTextChanges::Writer {
 public:
  // The palette comes from a sample of the changes to be written.
  Writer(PackedTextChanges& into, const std::vector<CellTextChange>& sample) : m_into(into) {
    m_into.m_palette = FrequentTexts(sample);
  }

  void Put(const CellTextChange& change) {
    unsigned code = kLiteral;
    auto& palette = m_into.m_palette;
    const auto found = std::find(palette.begin(), palette.end(), change.text);
    if (found != palette.end()) {
      code = static_cast<unsigned>(found - palette.begin());
    } else if (palette.size() < kPaletteSize) {
      code = static_cast<unsigned>(palette.size());
      palette.push_back(change.text);
    }
    const long long gap = static_cast<long long>(change.col) - m_col;
    if (change.row == m_row && gap >= 0 && gap < kEscape) {
      Byte(code << 6 | static_cast<unsigned>(gap));
    } else {
      Byte(code << 6 | kEscape);
      Number(ZigZag(static_cast<long long>(change.row) - m_row));
      Number(ZigZag(change.row == m_row ? gap : change.col));
    }
    if (code == kLiteral) {
      Number(change.text.size());
      m_into.m_bytes += change.text;
    }
    m_row = change.row;
    m_col = change.col;
    ++m_into.m_count;
  }

 private:
  void Byte(unsigned value) { m_into.m_bytes += static_cast<char>(value); }
  void Number(std::uint64_t value) {
    do {
      const unsigned low = value & 0x7F;
      value >>= 7;
      Byte(value ? low | 0x80 : low);
    } while (value);
  }

  PackedTextChanges& m_into;
  int m_row = 0;
  int m_col = 0;
};

class PackedTextChanges::Reader {
 public:
  explicit Reader(const PackedTextChanges& from) : m_from(from) {}

  bool AtEnd() const { return m_pos == m_from.m_bytes.size(); }
  // The next change; its cell also stays in Row() and Col().
  CellTextChange Next() {
    const unsigned head = Byte();
    const unsigned code = head >> 6;
    const unsigned gap = head & kEscape;
    if (gap != kEscape) {
      m_col += static_cast<int>(gap);
    } else {
      const long long rowStep = UnZigZag(Number());
      const long long col = UnZigZag(Number());
      m_col = static_cast<int>(rowStep == 0 ? m_col + col : col);
      m_row = static_cast<int>(m_row + rowStep);
    }
    CellTextChange change{m_col, m_row, {}};
    if (code == kLiteral) {
      const auto length = static_cast<std::size_t>(Number());
      change.text = m_from.m_bytes.substr(m_pos, length);
      m_pos += length;
    } else {
      change.text = m_from.m_palette[code];
    }
    return change;
  }

 private:
  unsigned Byte() { return static_cast<unsigned char>(m_from.m_bytes[m_pos++]); }
  std::uint64_t Number() {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const unsigned byte = Byte();
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return value;
    }
  }

  const PackedTextChanges& m_from;
  std::size_t m_pos = 0;
  int m_row = 0;
  int m_col = 0;
};

PackedTextChanges::PackedTextChanges(const std::vector<CellTextChange>& changes) {
  Writer writer(*this, changes);
  for (const CellTextChange& change : changes) writer.Put(change);
  m_bytes.shrink_to_fit();
}

std::size_t PackedTextChanges::Bytes() const {
  std::size_t bytes = m_bytes.capacity();
  for (const std::string& text : m_palette) bytes += sizeof(std::string) + text.capacity();
  return bytes;
}

std::vector<CellTextChange> PackedTextChanges::Unpacked() const {
  std::vector<CellTextChange> changes;
  changes.reserve(m_count);
  for (Reader reader(*this); !reader.AtEnd();) changes.push_back(reader.Next());
  return changes;
}

void PackedTextChanges::Exchange(CellTable& table, bool inRecordedOrder, const ProgressCallback& progress) {
  PackedTextChanges exchanged;
  std::optional<Writer> writer;
  Reader reader(*this);
  CellTableChanges piece;
  // The changes of one cell lie together and go into one piece, which CellTable::Exchange needs
  // to take them in the right order; different cells are independent.
  std::vector<CellTextChange> pending;
  while (!reader.AtEnd() || !pending.empty()) {
    piece.texts.clear();
    if (!pending.empty()) piece.texts.push_back(std::move(pending.back()));
    pending.clear();
    while (!reader.AtEnd()) {
      CellTextChange change = reader.Next();
      const bool sameCell = !piece.texts.empty() && piece.texts.back().row == change.row &&
                            piece.texts.back().col == change.col;
      if (piece.texts.size() >= kPieceChanges && !sameCell) {
        pending.push_back(std::move(change));
        break;
      }
      piece.texts.push_back(std::move(change));
    }
    table.Exchange(piece, inRecordedOrder);
    if (!writer) writer.emplace(exchanged, piece.texts);
    for (const CellTextChange& change : piece.texts) writer->Put(change);
    if (!progress) continue;
    try {
      progress(static_cast<long long>(exchanged.m_count), static_cast<long long>(m_count));
    } catch (const OperationCancelled&) {
      // What was exchanged holds what it replaced: exchanging it back in the other order restores it.
      exchanged.Exchange(table, !inRecordedOrder);
      throw;
    }
  }
  exchanged.m_bytes.shrink_to_fit();
  *this = std::move(exchanged);
}
