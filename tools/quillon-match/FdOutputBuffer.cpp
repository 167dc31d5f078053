#include "tools/quillon-match/FdOutputBuffer.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#endif

namespace {

bool writesAtOnce(int fd)
{
    struct stat st
    { };
    if (::fstat(fd, &st) != 0)
        return true;
#ifdef S_ISSOCK
    if (S_ISSOCK(st.st_mode))
        return true;
#endif
    return S_ISFIFO(st.st_mode) || ::isatty(fd) != 0;
}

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
        const ssize_t put = ::write(m_fd, text, count);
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
