/*
 * Runs queued password jobs on worker threads and hands the results back through one list. Submit
 * queues a job, a worker hashes or checks it outside the lock, stores the result and bumps the
 * eventfd, and Collect empties the list. One mutex guards the queue, the results and the stop
 * flag.
 */
#include "tools/LobbyServer/HashWorkers.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "tools/LobbyServer/Accounts.h"

namespace lobby {

CHashWorkers::CHashWorkers(int threads) {
    // Made before the threads start, since Run reads m_wake without the lock.
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { Run(); });
}

CHashWorkers::~CHashWorkers() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_ready.notify_all();
    for (std::thread& t : m_threads) t.join();
    // Jobs still queued at shutdown get no result; only their passwords are overwritten.
    for (SJob& j : m_jobs) j.password.assign(j.password.size(), '\0');
    if (m_wake >= 0) close(m_wake);
}

void CHashWorkers::Submit(SJob job, bool first) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (first) m_jobs.push_front(std::move(job));
        else m_jobs.push_back(std::move(job));
    }
    m_ready.notify_one();
}

std::size_t CHashWorkers::Queued() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs.size();
}

std::vector<CHashWorkers::SResult> CHashWorkers::Collect() {
    std::uint64_t count = 0;
    // The counter is cleared before the results are taken: one stored in between raises it again
    // and at worst causes an empty Collect. The other order could lose a wake-up.
    if (m_wake >= 0 && read(m_wake, &count, sizeof count) < 0) count = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SResult> out;
    out.swap(m_done);
    return out;
}

void CHashWorkers::Run() {
    for (;;) {
        SJob job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        SResult r;
        r.id = job.id;
        if (job.make) {
            r.hash = HashPassword(job.password, job.cost);
            r.ok = !r.hash.empty();
        } else {
            r.ok = CheckPassword(job.password, job.hash);
        }
        job.password.assign(job.password.size(), '\0');
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done.push_back(std::move(r));
        }
        const std::uint64_t one = 1;
        if (m_wake >= 0 && write(m_wake, &one, sizeof one) < 0) {
            // A full counter still wakes the poll.
        }
    }
}

}  // namespace lobby
