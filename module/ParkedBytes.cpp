#include "module/ParkedBytes.h"

#include "platform/common/spill_file.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<std::size_t> g_inMemory{0};  // bytes of parked strings in memory
std::atomic<std::size_t> g_inMemoryLimit{CParkedBytes::kInMemory};

}  // namespace

CParkedBytes::CParkedBytes(std::vector<unsigned char> bytes) : m_size(bytes.size()) {
    if (m_size == 0) return;
    if (g_inMemory.load(std::memory_order_relaxed) >= g_inMemoryLimit.load(std::memory_order_relaxed)) {
        if (const auto offset = platform_common::TheSpillFile().Put(bytes.data(), bytes.size())) {
            m_offset = *offset;
            m_inFile = true;
            return;
        }
    }
    m_memory = std::move(bytes);
    m_memory.shrink_to_fit();
    g_inMemory.fetch_add(m_size, std::memory_order_relaxed);
}

CParkedBytes::CParkedBytes(const CParkedBytes& o)
    : m_memory(o.m_memory), m_offset(o.m_offset), m_size(o.m_size), m_inFile(o.m_inFile) {
    if (m_inFile)
        platform_common::TheSpillFile().Retain(m_offset);
    else
        g_inMemory.fetch_add(m_memory.size(), std::memory_order_relaxed);
}

CParkedBytes::CParkedBytes(CParkedBytes&& o) noexcept { *this = std::move(o); }

CParkedBytes& CParkedBytes::operator=(const CParkedBytes& o) {
    if (this != &o) *this = CParkedBytes(o);
    return *this;
}

CParkedBytes& CParkedBytes::operator=(CParkedBytes&& o) noexcept {
    if (this != &o) {
        Drop();
        m_memory = std::move(o.m_memory);
        m_offset = o.m_offset;
        m_size = o.m_size;
        m_inFile = o.m_inFile;
        o.m_memory.clear();
        o.m_size = 0;
        o.m_inFile = false;
    }
    return *this;
}

CParkedBytes::~CParkedBytes() { Drop(); }

void CParkedBytes::Drop() noexcept {
    if (m_inFile)
        platform_common::TheSpillFile().Release(m_offset);
    else
        g_inMemory.fetch_sub(m_memory.size(), std::memory_order_relaxed);
    std::vector<unsigned char>().swap(m_memory);
    m_size = 0;
    m_inFile = false;
}

void CParkedBytes::clear() { Drop(); }

const std::vector<unsigned char>& CParkedBytes::Bytes(std::vector<unsigned char>& scratch) const {
    if (!m_inFile) return m_memory;
    scratch.resize(m_size);
    platform_common::TheSpillFile().Read(m_offset, m_size, scratch.data());
    return scratch;
}

std::vector<unsigned char> CParkedBytes::Bytes() const {
    std::vector<unsigned char> out;
    return Bytes(out);
}

void CParkedBytes::SetInMemoryForTesting(std::size_t bytes) { g_inMemoryLimit.store(bytes); }
