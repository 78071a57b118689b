// The resource script in the compact form the build writes (tools/rescompile)
// and the program reads at start: the JSON files are parsed, checked and
// merged once at build time, and starting costs only copying the tables.
//
// Layout, little-endian throughout: the magic bytes "KTVR", a 32-bit
// version, the table of source file names, then the dialogs (with their
// controls), menus (nested items), strings, image recipes (with their groups
// and labels) and each entry's source, every table in id order. Numbers are
// 32 bits, flags one byte, texts a 32-bit length and their UTF-8 bytes.
//
// Reading checks every length and count against the bytes left before it
// copies or reserves anything, and refuses what no script holds (ids out of
// order or not positive, empty sizes, unknown formats, alignments or flags,
// a file index past the table, menus nested too deep), so a blob cut short
// or damaged is refused with a reason, never read past its end. There is
// one way to write each script: what reads well writes back the same bytes.
#pragma once

#include "ResourceTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CCompiledScript {
public:
  static constexpr std::uint32_t kVersion = 1;
  // Menus nest no deeper than this (items within items).
  static constexpr int kMaxMenuDepth = 16;
  // Coordinates and sizes lie within plus or minus this many pixels.
  static constexpr int kMaxCoordinate = 1 << 20;

  // The bytes of `tables`; the same tables always give the same bytes.
  static std::vector<std::uint8_t> Write(const ResourceTables& tables);
  // Replaces `tables` with what the `size` bytes at `data` hold. False when
  // they are not a compiled script of this version: `tables` is left empty
  // and `why` says what is wrong and where.
  static bool Read(const std::uint8_t* data, std::size_t size, ResourceTables* tables, std::string* why);
};
