// Decodes downloaded pictures on a worker thread so no frame waits for one: a legal 4096 x 4096
// PNG of a few dozen kilobytes takes a good part of a second to inflate. WebRequest hands the
// body of a finished picture download here and completes the request on the game thread, in a
// later PollAll, once the job is done. The worker runs PictureDecoder::Decode, which keeps no
// state between calls; one thread is enough for the few promotion pictures a run fetches.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/net/PictureDecoder.h"

namespace pl {

class PictureDecodeQueue {
 public:
  struct Job {
    std::string bytes;
    int maxSide = 0;  // pixels, for width and height each
    PictureDecoder::Result result;
    std::atomic<bool> done{false};       // set by the worker once `result` is final
    std::atomic<bool> cancelled{false};  // the requester is gone: skip the work
  };

  // Queues a decode; the worker starts with the first job. Game thread.
  static std::shared_ptr<Job> Submit(std::string bytes, int maxSide);
  // Jobs queued or being decoded.
  static size_t pendingCount();
};

}  // namespace pl
