// Bytes that a calculation keeps for later (a runway's packed result curves
// until they are stored): held in memory, or in the module's spill file once
// the process holds kInMemory bytes of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CParkedBytes {
public:
    // Bytes of all parked strings held in memory before further ones go to
    // the spill file.
    static constexpr std::size_t kInMemory = 8u * 1024 * 1024;

    CParkedBytes() = default;
    explicit CParkedBytes(std::vector<unsigned char> bytes);
    CParkedBytes(const CParkedBytes& o);
    CParkedBytes(CParkedBytes&& o) noexcept;
    CParkedBytes& operator=(const CParkedBytes& o);
    CParkedBytes& operator=(CParkedBytes&& o) noexcept;
    ~CParkedBytes();

    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    // The bytes: its own where they lie in memory, else read into scratch.
    const std::vector<unsigned char>& Bytes(std::vector<unsigned char>& scratch) const;
    // A copy of the bytes.
    std::vector<unsigned char> Bytes() const;
    void clear();

    // For tests: the bytes held in memory before strings are parked in the
    // file (kInMemory by default), and whether this one lies in the file.
    static void SetInMemoryForTesting(std::size_t bytes);
    bool IsInFileForTesting() const { return m_inFile; }

private:
    void Drop() noexcept;

    std::vector<unsigned char> m_memory;  // when not in the file
    uint64_t m_offset = 0;                // in the file
    std::size_t m_size = 0;
    bool m_inFile = false;
};
