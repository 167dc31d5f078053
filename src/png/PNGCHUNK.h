#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One chunk as read from the file. The CRC is kept for information only and is never compared.
class PNGCHUNK final
{
public:
    int32_t ChkLength = 0;
    std::string ChkType; // the 4 type bytes, one char each
    int32_t ChkCRC = 0;

    // A copy of the data (ChkLength bytes; empty when ChkLength is 0 or less).
    [[nodiscard]] std::vector<uint8_t> ChkData() const { return m_data; }
    void setChkData(std::span<const uint8_t> bytNewValue) { m_data.assign(bytNewValue.begin(), bytNewValue.end()); }
    void setChkData(std::vector<uint8_t>&& bytNewValue) { m_data = std::move(bytNewValue); }

    // The data without a copy, valid while the chunk lives.
    [[nodiscard]] std::span<const uint8_t> data() const { return m_data; }

private:
    std::vector<uint8_t> m_data;
};
