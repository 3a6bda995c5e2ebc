#pragma once
// The collation keys of the store's items, made on a second thread while the sources are still
// being read, so that sorting the result after the last source is left with the sort itself.
// Reading a single large text keeps one core busy; keying its items, the greater part of the
// sort, then runs beside it instead of after it.
//
// The thread that adds to the store hands the new items over in batches (catchUp); the keying
// thread sees only their texts, which the store never moves or frees before clear(), and never
// the store's own tables, which move as they grow. finish() keys what is left and gives the
// keys, in the items' numbers' order. Destroying the object stops the keying thread and waits
// for it; it must go before the store does, or the store be cleared.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "pipeline/DictionaryStore.h"

namespace word {
class CollationKeys;
}

namespace pipeline {

class KeysAhead {
  public:
    KeysAhead();
    ~KeysAhead();
    KeysAhead(const KeysAhead&) = delete;
    KeysAhead& operator=(const KeysAhead&) = delete;

    // Hands the items `store` gained since the last hand-over to the keying thread once there
    // are enough of them to be worth it. Cheap otherwise: called after every item.
    void catchUp(const DictionaryStore& store) {
        if (store.itemsMet() - m_handedOver >= kBatch) handOver(store);
    }

    // The keys of all `store`'s items, numbers 0 to itemsMet() - 1: waits for the keying thread
    // and keys the last items here. Null when they could not be made. Once only.
    std::unique_ptr<word::CollationKeys> finish(const DictionaryStore& store);

  private:
    // Items per hand-over: a few milliseconds of keying.
    static constexpr size_t kBatch = 4096;
    using Batch = std::vector<std::u16string_view>;

    void handOver(const DictionaryStore& store);
    bool startThread();
    void keyBatches();
    void stopThread();

    std::unique_ptr<word::CollationKeys> m_keys;
    size_t m_handedOver = 0;  // items handed over (or keyed here)
    bool m_noThread = false;  // none could be started: finish() keys everything

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Batch> m_batches;   // under m_mutex
    bool m_noMore = false;         // under m_mutex: no batch follows
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_abandoned{false};
    std::thread m_thread;
};

}  // namespace pipeline
