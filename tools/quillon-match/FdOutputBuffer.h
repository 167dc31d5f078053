#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

// An output stream buffer on a file descriptor that remembers why a write failed. Pipes, sockets and
// terminals get every write at once (a reader that goes away is noticed at the next line, not a buffer
// later); files and devices are written in large blocks. After the first failure nothing more is written,
// the stream goes bad and onFailure is called once. On Windows a console is given the text as UTF-16, and a
// failure's Windows error is told by the errno value that stands for it.
class FdOutputBuffer final : public std::streambuf
{
public:
    FdOutputBuffer(int fd, std::function<void()> onFailure);
    ~FdOutputBuffer() override;
    FdOutputBuffer(const FdOutputBuffer&) = delete;
    FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;

    // Marks the buffer failed from the start (standard output was closed when the program began).
    void failWith(int error);
    // The errno value of the first failure, 0 while none.
    [[nodiscard]] int error() const { return m_error; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool writeAll(const char* text, std::size_t count);
    bool flushBuffer();

    int m_fd;
    std::function<void()> m_onFailure;
    std::vector<char> m_buffer;
    std::string m_partial; // the start of a character a console has not been given yet (Windows)
    int m_error = 0;
};

// Why what was written to out did not all arrive (after flushing it), or an empty text when it did.
[[nodiscard]] std::string writeFailure(std::ostream& out);
