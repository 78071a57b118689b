// Texts inside fixed byte fields of images and frames. Fields hold GBK
// bytes; the program works in UTF-8. A text must be shorter than its field,
// counted in GBK bytes, so the last byte stays 0.
#pragma once

#include <string>

#include "platform/WinTypes.h"

constexpr const char* CHAR_LEN_ERROR_EN = "Char len error!";
constexpr const char* CHAR_LEN_ERROR_CN = "字符长度错误!";
constexpr const char* CHAR_SET_ERROR_EN = "The name holds characters the device cannot store.";
constexpr const char* CHAR_SET_ERROR_CN = "名称含有设备无法存储的字符!";

// The first size - 1 bytes, cut at the first NUL, trimmed at both ends.
std::string BytesToString(const BYTE* bytes, int size);
// All n bytes, cut at the first NUL, trimmed at both ends.
std::string BytesToStringAll(const BYTE* bytes, int n);

// TRUE when the text fits a field of size bytes (GBK bytes < size).
BOOL TextFitsField(const std::string& text, int size);
// TRUE when the device's code page has a form for every character of the text.
BOOL TextHasDeviceForm(const std::string& text);
// Writes the text and zero fill; a text that does not fit (or cannot be
// encoded) leaves the field as it was and returns FALSE. Shows no message:
// the form for the I/O thread and for setters that report themselves.
BOOL WriteTextField(BYTE* dest, int size, const std::string& text);
// As WriteTextField, and a refused text shows why through the shell
// services (ShowFieldTextError).
BOOL StringToBytes(BYTE* dest, int size, const std::string& text);
BOOL StringToField(BYTE* dest, const std::string& text, int size);
// The name the device is given for a text it did not type into a field (a
// file's title): the characters the device can store (no control
// characters), the ends trimmed, at most maxBytes GBK bytes and never half a
// character. Empty when nothing is left.
std::string DeviceNameFrom(const std::string& text, int maxBytes);
// A working preset's name as the form shows it: the default name in the
// program's language.
std::string PresetNameAsShown(const std::string& name);
// The name a field shows after a language change: the default name, shown in
// either language, in the program's; any other as it is.
std::string PresetNameAfterLanguageChange(const std::string& shown);

// Why a field refuses the text, in the current language: characters the
// device cannot store, else "Char len error!".
void ShowFieldTextError(const std::string& text);

// TRUE when a stored preset other than selfIndex (0-5) has the same first
// len name bytes.
BOOL IsNameUsed(int selfIndex, const BYTE* name, BOOL bStoredPresets, int len);
BOOL IsBlank(const std::string& text);
std::string TrimText(const std::string& text);
