#include "tools/quillon-match/FdOutputBuffer.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include "platform/WidePath.h"

#include <windows.h>

#include <algorithm>
#include <io.h>
#include <string_view>
#else
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
HANDLE handleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

bool writesAtOnce(int fd)
{
    const DWORD type = ::GetFileType(handleOf(fd));
    return type != FILE_TYPE_DISK;
}

// The errno value that stands for a failed write's Windows error, so that the messages are those of Linux.
int errnoFor(DWORD error)
{
    switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED: // what Wine gives when a Unix pipe's reader has gone
        return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    default:
        return EIO;
    }
}

// The length of text without an incomplete UTF-8 sequence at its end.
std::size_t wholeCharacters(std::string_view text)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    std::size_t start = text.size();
    while (start > 0 && text.size() - start < 3 && (byte(start - 1) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return text.size();
    const unsigned char lead = byte(start - 1);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return text.size() - (start - 1) < length ? start - 1 : text.size();
}

// A console shows UTF-16 whatever its code page.
long long writeConsole(HANDLE console, std::string& partial, const char* text, std::size_t count)
{
    partial.append(text, count);
    const std::size_t whole = wholeCharacters(partial);
    const std::wstring wide = platform::widen(std::string_view(partial).substr(0, whole));
    for (std::size_t at = 0; at < wide.size();) {
        DWORD put = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
        if (!::WriteConsoleW(console, wide.data() + at, chunk, &put, nullptr) || put == 0) {
            partial.clear();
            errno = errnoFor(::GetLastError());
            return -1;
        }
        at += put;
    }
    partial.erase(0, whole);
    return static_cast<long long>(count);
}

// Some of text written; the number of bytes, or -1 with errno set.
long long writeSome(int fd, std::string& partial, const char* text, std::size_t count)
{
    const HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        errno = EBADF;
        return -1;
    }
    if (isConsole(handle))
        return writeConsole(handle, partial, text, count);
    DWORD put = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(count, std::size_t{1} << 30));
    if (!::WriteFile(handle, text, chunk, &put, nullptr)) {
        errno = errnoFor(::GetLastError());
        return -1;
    }
    return put;
}
#else
bool writesAtOnce(int fd)
{
    struct stat st
    { };
    if (::fstat(fd, &st) != 0)
        return true;
    if (S_ISSOCK(st.st_mode))
        return true;
    return S_ISFIFO(st.st_mode) || ::isatty(fd) != 0;
}

long long writeSome(int fd, std::string&, const char* text, std::size_t count)
{
    return ::write(fd, text, count);
}
#endif

} // namespace

FdOutputBuffer::FdOutputBuffer(int fd, std::function<void()> onFailure)
    : m_fd(fd)
    , m_onFailure(std::move(onFailure))
{
    if (!writesAtOnce(fd)) {
        m_buffer.resize(8192);
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
}

FdOutputBuffer::~FdOutputBuffer()
{
    (void)flushBuffer();
}

void FdOutputBuffer::failWith(int error)
{
    if (m_error == 0)
        m_error = error;
}

bool FdOutputBuffer::writeAll(const char* text, std::size_t count)
{
    while (m_error == 0 && count > 0) {
        const long long put = writeSome(m_fd, m_partial, text, count);
        if (put > 0) {
            text += put;
            count -= static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
#ifndef _WIN32
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Inherited in non-blocking mode: wait until the reader makes room.
            pollfd waitFor{m_fd, POLLOUT, 0};
            (void)::poll(&waitFor, 1, -1);
            continue;
        }
#endif
        m_error = put < 0 ? errno : EIO;
        if (m_onFailure)
            m_onFailure();
    }
    return m_error == 0;
}

bool FdOutputBuffer::flushBuffer()
{
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return writeAll(m_buffer.data(), pending);
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type ch)
{
    if (!flushBuffer())
        return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    if (!m_buffer.empty()) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
        return ch;
    }
    const char one = traits_type::to_char_type(ch);
    return writeAll(&one, 1) ? ch : traits_type::eof();
}

std::streamsize FdOutputBuffer::xsputn(const char* text, std::streamsize count)
{
    if (count <= 0)
        return 0;
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), text, size);
        pbump(static_cast<int>(count));
        return count;
    }
    if (!flushBuffer())
        return 0;
    if (size < m_buffer.size())
        return xsputn(text, count);
    return writeAll(text, size) ? count : 0;
}

int FdOutputBuffer::sync()
{
    return flushBuffer() ? 0 : -1;
}

std::string writeFailure(std::ostream& out)
{
    out.flush();
    if (out.good())
        return {};
    const auto* buffer = dynamic_cast<const FdOutputBuffer*>(out.rdbuf());
    if (buffer != nullptr && buffer->error() != 0)
        return std::strerror(buffer->error());
    return "write error";
}
