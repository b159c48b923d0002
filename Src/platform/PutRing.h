// A ring of bytes that puts to a display server read from: which parts the server may still be reading, and where
// the next put's bytes may go. The server takes requests in order and tells how far it has come (by the number of
// the last request it took, the low 32 bits), so the parts of the oldest puts come free first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

class PutRing {
  public:
    static constexpr size_t kNone = SIZE_MAX;

    PutRing() = default;
    explicit PutRing(size_t capacity) : capacity_(capacity) {}
    size_t Capacity() const { return capacity_; }
    bool Empty() const { return puts_.empty(); }

    // Forgets the puts up to the request the server has taken, that one included.
    void Retire(uint32_t taken) {
        while (!puts_.empty() && static_cast<int32_t>(taken - puts_.front().request) >= 0) puts_.pop_front();
    }
    // Forgets every put (the server has taken them all).
    void Clear() { puts_.clear(); }
    // Where n bytes are free of every put not yet taken; kNone when no free part is that long. With nothing in
    // flight the ring starts again at its beginning.
    size_t FreeAt(size_t n) const {
        if (n == 0 || n > capacity_) return kNone;
        if (puts_.empty()) return 0;
        size_t head = puts_.front().start, tail = puts_.back().end;
        if (puts_.back().start >= head) {
            // Not wrapped round: free after the newest put, and before the oldest.
            if (tail + n <= capacity_) return tail;
            return n <= head ? 0 : kNone;
        }
        // Wrapped round: free between the newest and the oldest.
        return tail + n <= head ? tail : kNone;
    }
    // The bytes a put reads, at the place FreeAt gave, and the number of its request.
    void Note(size_t start, size_t n, uint32_t request) { puts_.push_back(Put{start, start + n, request}); }

  private:
    struct Put {
        size_t start, end;
        uint32_t request;
    };
    size_t capacity_ = 0;
    std::deque<Put> puts_;  // oldest first, in the ring's order
};
