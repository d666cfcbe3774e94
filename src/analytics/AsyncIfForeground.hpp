#pragma once

#include <tessaline/platform/dispatch/DispatchQueue.hpp>

#include <memory>

namespace tessaline {

/// After `delay` seconds, on the main queue: unless the application is then in the background,
/// and while the queue still exists, runs `block` on the queue; otherwise drops it.
void asyncIfForeground(std::weak_ptr<platform::DispatchQueue> queue, double delay,
                       platform::DispatchQueue::Task block);

} // namespace tessaline
