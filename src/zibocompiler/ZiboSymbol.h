// The base of every syntax-tree node of a script, shared between parents by reference count.
#pragma once

#include <cstdint>
#include <utility>

namespace zibocompiler {

class CVCodeList;

class CZiboSymbol {
public:
    CZiboSymbol() = default;
    CZiboSymbol(const CZiboSymbol&) = delete;
    CZiboSymbol& operator=(const CZiboSymbol&) = delete;
    virtual ~CZiboSymbol();

    // Appends the node's virtual codes; false when a required child is missing or fails. A
    // node with no code of its own writes one "UnknownVCode".
    virtual bool EmitVCode(CVCodeList& codes) const;

    // A node starts with one reference and is destroyed when the last one is released.
    void AddReference() { ++m_referenceCount; }
    void Release();
    int32_t GetReferenceCount() const { return m_referenceCount; }

private:
    int32_t m_referenceCount = 1;
};

// One counted reference on a node; null when empty.
template <class T>
class CSymbolPtr {
public:
    CSymbolPtr() = default;
    CSymbolPtr(std::nullptr_t) {}
    CSymbolPtr(const CSymbolPtr& other) : m_symbol(other.m_symbol) { Acquire(); }
    CSymbolPtr(CSymbolPtr&& other) noexcept : m_symbol(std::exchange(other.m_symbol, nullptr)) {}
    template <class U>
    CSymbolPtr(const CSymbolPtr<U>& other) : m_symbol(other.Get())
    {
        Acquire();
    }
    ~CSymbolPtr() { Reset(); }

    CSymbolPtr& operator=(CSymbolPtr other) noexcept
    {
        std::swap(m_symbol, other.m_symbol);
        return *this;
    }

    // Takes over the reference a newly created node starts with.
    static CSymbolPtr Adopt(T* symbol)
    {
        CSymbolPtr pointer;
        pointer.m_symbol = symbol;
        return pointer;
    }

    void Reset()
    {
        if (m_symbol != nullptr) std::exchange(m_symbol, nullptr)->Release();
    }
    T* Get() const { return m_symbol; }
    T* operator->() const { return m_symbol; }
    T& operator*() const { return *m_symbol; }
    explicit operator bool() const { return m_symbol != nullptr; }

private:
    void Acquire()
    {
        if (m_symbol != nullptr) m_symbol->AddReference();
    }

    T* m_symbol = nullptr;
};

template <class T, class... Arguments>
CSymbolPtr<T> MakeSymbol(Arguments&&... arguments)
{
    return CSymbolPtr<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}

// A further reference on a node that is already held elsewhere.
template <class T>
CSymbolPtr<T> ShareSymbol(const T* symbol)
{
    T* shared = const_cast<T*>(symbol);
    shared->AddReference();
    return CSymbolPtr<T>::Adopt(shared);
}

}  // namespace zibocompiler
