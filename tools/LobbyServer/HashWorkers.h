#pragma once
// Password hashes made and checked on threads of their own, so the serving loop never waits for
// one. Results are collected on the serving thread; an eventfd tells its poll() that some came.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lobby {

class CHashWorkers {
public:
    struct SJob {
        std::uint64_t id = 0;
        bool make = false;     // make a hash of password (at cost), else check it against hash
        std::string password;  // wiped once used
        std::string hash;
        int cost = 5;
    };
    struct SResult {
        std::uint64_t id = 0;
        bool ok = false;   // a check: the password matched; a making: a hash was made
        std::string hash;  // the hash made
    };

    explicit CHashWorkers(int threads);
    ~CHashWorkers();
    CHashWorkers(const CHashWorkers&) = delete;
    CHashWorkers& operator=(const CHashWorkers&) = delete;

    // first: ahead of those queued (a log-in with no failures behind it does not wait for guesses).
    void Submit(SJob job, bool first = false);
    std::vector<SResult> Collect();  // what finished; clears the wake descriptor
    int WakeFd() const { return m_wake; }
    std::size_t Queued() const;

private:
    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<SJob> m_jobs;
    std::vector<SResult> m_done;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
    int m_wake = -1;
};

}  // namespace lobby
