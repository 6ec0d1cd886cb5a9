#include "Connections.h"

#include <new>
#include <pthread.h>

namespace mqi {

namespace {

void childAfterFork() { Connections::instance().forgetAfterFork(); }

} // namespace

Connections& Connections::instance()
{
    static Connections* table = new Connections(); // never destroyed: usable in atexit handlers
    return *table;
}

// Handle values start well away from 0 and small numbers, so an unset or
// stray handle variable is unlikely to name a live connection by accident.
Connections::Connections() : nextConn_(0x4D510001), nextObj_(0x4F420001)
{
    ::pthread_atfork(nullptr, nullptr, childAfterFork);
}

MQHCONN Connections::findByFolder(const std::string& folder) const
{
    for (const auto& kv : conns_)
        if (kv.second->folder == folder)
            return kv.first;
    return 0;
}

MQHCONN Connections::add(std::shared_ptr<Connection> c)
{
    MQHCONN h = nextConn_++;
    conns_[h] = std::move(c);
    return h;
}

void Connections::remove(MQHCONN h) { conns_.erase(h); }

std::shared_ptr<Connection> Connections::find(MQHCONN h) const
{
    auto it = conns_.find(h);
    return it == conns_.end() ? nullptr : it->second;
}

std::shared_ptr<Connection> Connections::get(MQHCONN h)
{
    std::lock_guard<std::mutex> g(mu_);
    return find(h);
}

MQHOBJ Connections::newObjectHandle()
{
    std::lock_guard<std::mutex> g(mu_);
    return nextObj_++;
}

void Connections::forgetAfterFork()
{
    // Runs in the child with a copy of the parent's memory; no other thread
    // exists here, so the table is simply taken apart.
    for (auto& kv : conns_) {
        if (kv.second->session)
            kv.second->session->abandonAfterFork();
    }
    // The connection objects (and their mutexes, possibly copied while
    // locked) are leaked: destroying them could touch the parent's state.
    for (auto& kv : conns_)
        new std::shared_ptr<Connection>(kv.second);
    conns_.clear();
    new (&mu_) std::mutex();
}

} // namespace mqi
