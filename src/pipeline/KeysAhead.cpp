/*
 * Feeds the store's items to a keying thread and collects their collation keys. handOver queues
 * views of the items not yet handed over, and keyBatches takes the batches in queue order, so keys
 * are added in item-number order. finish joins the thread and then keys the rest itself.
 */
#include "pipeline/KeysAhead.h"

#include <new>
#include <system_error>

#include "word/result/ParagraphSort.h"

namespace pipeline {

KeysAhead::KeysAhead() : m_keys(std::make_unique<word::CollationKeys>()) {}

KeysAhead::~KeysAhead() {
    // Set before stopping, so the thread drains the queued batches without keying them.
    m_abandoned = true;
    stopThread();
}

void KeysAhead::handOver(const DictionaryStore& store) {
    if (m_failed || m_noThread) return;
    if (!m_thread.joinable() && !startThread()) return;
    try {
        Batch batch;
        // The views are gathered before the lock is taken, so the keying thread waits only for the
        // push.
        batch.reserve(store.itemsMet() - m_handedOver);
        for (size_t n = m_handedOver; n < store.itemsMet(); ++n) {
            batch.push_back(store.itemText(n));
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_batches.push_back(std::move(batch));
    } catch (const std::bad_alloc&) {
        // Keys that cannot be had cost the run nothing: the result is keyed when it is sorted.
        m_failed = true;
        return;
    }
    m_handedOver = store.itemsMet();
    m_wake.notify_one();
}

bool KeysAhead::startThread() {
    try {
        m_thread = std::thread([this] { keyBatches(); });
        return true;
    } catch (const std::system_error&) {
        // Once no thread can start, handOver does nothing and finish keys every item on the
        // calling thread.
        m_noThread = true;
        return false;
    }
}

void KeysAhead::keyBatches() {
    for (;;) {
        Batch batch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_batches.empty() || m_noMore; });
            // The loop ends only when the queue is empty and m_noMore is set, so batches queued
            // before the stop are still taken.
            if (m_batches.empty()) return;
            batch = std::move(m_batches.front());
            m_batches.pop_front();
        }
        if (m_abandoned || m_failed) continue;  // the batches are dropped unkeyed
        for (std::u16string_view text : batch) {
            if (!m_keys->add(text)) {
                m_failed = true;
                break;
            }
        }
    }
}

void KeysAhead::stopThread() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_noMore = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

std::unique_ptr<word::CollationKeys> KeysAhead::finish(const DictionaryStore& store) {
    // After the join, only this thread touches m_keys, and keying resumes right after the last
    // item handed over.
    stopThread();
    for (size_t n = m_handedOver; n < store.itemsMet() && !m_failed; ++n) {
        if (!m_keys->add(store.itemText(n))) m_failed = true;
    }
    m_handedOver = store.itemsMet();
    if (m_failed) return nullptr;
    return std::move(m_keys);
}

}  // namespace pipeline
