#pragma once

#include <memory>

namespace kit {

// Root of every object with identity: made only through a `create` factory, never copied or moved.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    Object(Object&&) = delete;
    Object& operator=(Object&&) = delete;
    virtual ~Object() = default;

protected:
    Object() = default;
};

// Typed shared_from_this / weak_from_this.
template <typename T>
std::shared_ptr<T> retain(T* self) {
    return std::static_pointer_cast<T>(self->Object::shared_from_this());
}
template <typename T>
std::shared_ptr<const T> retain(const T* self) {
    return std::static_pointer_cast<const T>(self->Object::shared_from_this());
}
template <typename T>
std::weak_ptr<T> weak(T* self) {
    return std::static_pointer_cast<T>(self->Object::weak_from_this().lock());
}

// The delegate as the optional interface `I`, or null when it is gone or does not answer it.
template <typename I, typename D>
std::shared_ptr<I> answering(const std::weak_ptr<D>& delegate) {
    return std::dynamic_pointer_cast<I>(delegate.lock());
}
template <typename I, typename D>
std::shared_ptr<I> answering(const std::shared_ptr<D>& delegate) {
    return std::dynamic_pointer_cast<I>(delegate);
}

}  // namespace kit
