// Intrusive reference counting with an autorelease pool.
// Every engine object that nodes share (nodes, textures, actions, program states...) derives from
// Ref. A new object starts with one reference owned by whoever made it; `autorelease()` hands that
// reference to the pool, which releases it when it is drained (the stage drains it once a frame).
// A parent node retains its children; a node retains the actions it runs.
// `create()` functions follow one pattern: allocate, initialise, autorelease; on a failed
// initialisation the object is deleted and nullptr returned (see `makeAutoreleased`).
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // Adds a reference.
    void retain();
    // Drops a reference; deletes the object at zero.
    void release();
    // Moves the caller's reference into the current pool; returns this.
    Ref* autorelease();
    // Number of references held (including the pool's).
    unsigned referenceCount() const { return refs_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned refs_ = 1;
};

// The pool of references to release at the end of a frame.
class AutoreleasePool {
public:
    // The single pool of the game thread.
    static AutoreleasePool& instance();
    void add(Ref* r) { objects_.push_back(r); }
    // Releases every object added so far (objects added while draining wait for the next drain).
    void drain();
    size_t size() const { return objects_.size(); }
    bool holds(const Ref* r) const;

private:
    std::vector<Ref*> objects_;
};

// Finishes a create(): runs `init(*obj)` on a freshly allocated object and autoreleases it;
// nullptr (and nothing leaked) when allocation or init fails. For classes whose constructor is
// protected, so that their own create() allocates and this does the rest.
template <class T, class Init>
T* adoptCreated(T* obj, Init&& init) {
    if (obj && init(*obj)) {
        obj->autorelease();
        return obj;
    }
    // Through release(): destructors of Ref types are protected.
    if (obj) obj->release();
    return nullptr;
}

// Allocates T, runs `init(args...)`, autoreleases it; nullptr (and nothing leaked) when init fails.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    return adoptCreated(new (std::nothrow) T(), [&](T& obj) { return obj.init(std::forward<Args>(args)...); });
}

// A strong pointer: retains what it holds, releases it when reset or destroyed.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

private:
    T* p_ = nullptr;
};

}  // namespace engine
