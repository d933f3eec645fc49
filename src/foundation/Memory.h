// An owned block of bytes with a size: the in-memory form of a file.
#pragma once

#include <cstdint>
#include <vector>

class CMemory {
public:
    CMemory() = default;
    virtual ~CMemory() = default;

    virtual bool IsValid() const { return true; }
    virtual int GetKind() const { return 0; }
    // Fails for a size below 1; otherwise clears, then sizes the block.
    virtual bool Allocate(int64_t size);
    // A positive size resizes, zero or less clears; always true.
    virtual bool Resize(int64_t size);
    // Size 0 and no data; the storage stays allocated.
    virtual void Clear();
    virtual uint32_t GetSize() const { return m_size; }
    virtual uint8_t* GetData() { return m_data; }
    const uint8_t* GetData() const { return m_data; }

    // Takes over a byte vector as the block's contents.
    void Assign(std::vector<uint8_t>&& bytes);

private:
    std::vector<uint8_t> m_storage;
    uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
};
