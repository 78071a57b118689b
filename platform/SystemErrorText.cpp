/*
 * Turns an errno value into text: empty for 0, strerror's text for English, and for Chinese a
 * lookup in a fixed table that falls back to a generic text carrying the number.
 */
#include "SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace {

struct ChineseReason {
  int error;
  const char* text;
};

// The reasons a file can fail to be made, written or put in place.
constexpr ChineseReason kChineseReasons[] = {
    {EPERM, "不允许此操作"},        {ENOENT, "没有这个文件或文件夹"},
    {EINTR, "操作被中断"},          {EIO, "输入/输出错误"},
    {ENXIO, "没有这个设备或地址"},  {EBADF, "文件描述符无效"},
    {EAGAIN, "资源暂时不可用"},     {ENOMEM, "内存不足"},
    {EACCES, "没有权限"},           {EBUSY, "设备或资源正忙"},
    {EEXIST, "文件已存在"},         {EXDEV, "不能跨磁盘移动"},
    {ENODEV, "没有这个设备"},       {ENOTDIR, "不是文件夹"},
    {EISDIR, "是一个文件夹"},       {EINVAL, "参数无效"},
    {ENFILE, "系统打开的文件过多"}, {EMFILE, "打开的文件过多"},
    {ETXTBSY, "文件正被使用"},      {EFBIG, "文件过大"},
    {ENOSPC, "磁盘空间不足"},       {EROFS, "只读文件系统"},
    {EMLINK, "链接过多"},           {ENAMETOOLONG, "文件名过长"},
    {ENOTEMPTY, "文件夹不为空"},    {ELOOP, "符号链接层数过多"},
    {ENOTSUP, "不支持此操作"},      {EDQUOT, "超出磁盘配额"},
    {ESTALE, "文件句柄已失效"},
};

std::string ChineseText(int error) {
  // Linear scan of the table; the first entry with an equal errno is used.
  for (const ChineseReason& reason : kChineseReasons)
    if (reason.error == error) return reason.text;
  // An unlisted value, for example 9999, gives the fixed Chinese prefix followed by "9999", so
  // Chinese text never comes from strerror.
  return "系统错误 " + std::to_string(error);
}

}  // namespace

std::string SystemErrorText(int error, bool chinese) {
  if (error == 0) return std::string();
  return chinese ? ChineseText(error) : std::string(std::strerror(error));
}
