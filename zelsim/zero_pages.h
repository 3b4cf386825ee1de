// Zero-filled host memory that costs nothing until it is touched: large
// blocks come straight from anonymous mappings, whose pages the kernel
// supplies (already zero) on first use, so a 16 MB board or an 8 MB trace
// ring does not write every byte when it is set up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace zelsim {

class ZeroPages {
public:
    ZeroPages() = default;
    explicit ZeroPages(size_t bytes) : size_(bytes) {
        if (bytes == 0) return;
        if (bytes < kMapThreshold) {
            data_ = static_cast<uint8_t*>(::operator new(bytes));
            std::memset(data_, 0, bytes);
            return;
        }
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<uint8_t*>(p);
        mapped_ = true;
    }
    ~ZeroPages() { release(); }
    ZeroPages(ZeroPages&& other) noexcept { *this = std::move(other); }
    ZeroPages& operator=(ZeroPages&& other) noexcept {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            mapped_ = std::exchange(other.mapped_, false);
        }
        return *this;
    }
    ZeroPages(const ZeroPages&) = delete;
    ZeroPages& operator=(const ZeroPages&) = delete;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    // Small blocks are not worth a mapping of their own.
    static constexpr size_t kMapThreshold = 64 * 1024;

    void release() {
        if (data_ == nullptr) return;
        if (mapped_) ::munmap(data_, size_);
        else ::operator delete(data_);
        data_ = nullptr;
    }

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
};

}  // namespace zelsim
