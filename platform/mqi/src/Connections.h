// The process's MQI handles: connection handles (MQHCONN) and the object
// handles (MQHOBJ) opened on each.
//
// One connection per queue manager and process, as the MQI has it: a second
// MQCONN to the same queue manager returns the same handle (with the warning
// MQRC_ALREADY_CONNECTED) and shares its unit of work. The handle counts its
// MQCONN calls and only the last MQDISC ends the connection, so a component
// that connects and disconnects on its own does not cut the connection
// another part of the process still uses.
//
// Handles do not survive fork(): in the child every inherited handle is
// unknown (MQRC_HCONN_ERROR), and the child may connect afresh.
//
// Thread use: the table is guarded by one mutex; calls on one connection are
// serialised by the connection's own mutex.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Session.h"
#include "cmqc.h"

namespace mqi {

struct ObjectHandle {
    MQLONG options = 0;
    bool distList = false;
    std::vector<QueueRef> targets;
    GroupCursor putCursor; // logical position of puts in logical order
    GroupCursor getCursor; // logical position of gets
    BrowsePos browse;
};

struct Connection {
    std::mutex mu;
    std::unique_ptr<Session> session;
    std::string folder;
    int refs = 1;
    std::map<MQHOBJ, ObjectHandle> objects;
};

class Connections {
public:
    static Connections& instance();

    std::mutex& mutex() { return mu_; }

    // Caller holds mutex(): the handle already connected to `folder`, or 0.
    MQHCONN findByFolder(const std::string& folder) const;
    // Caller holds mutex().
    MQHCONN add(std::shared_ptr<Connection> c);
    void remove(MQHCONN h);
    // Caller holds mutex(): the connection of handle `h`, or null.
    std::shared_ptr<Connection> find(MQHCONN h) const;

    // Takes mutex() itself.
    std::shared_ptr<Connection> get(MQHCONN h);
    MQHOBJ newObjectHandle();

    // In the child after fork(): forgets every inherited connection.
    void forgetAfterFork();

private:
    Connections();
    std::mutex mu_;
    std::map<MQHCONN, std::shared_ptr<Connection>> conns_;
    MQHCONN nextConn_;
    MQHOBJ nextObj_;
};

} // namespace mqi
