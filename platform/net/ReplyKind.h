#pragma once

#include <cstddef>

namespace kitchen {

// What a request expects back, which bounds the reply: a transfer past its kind's limit is
// aborted and fails like a lost connection, so a broken or hostile server cannot fill the
// memory. Each limit is far above what the backend ever answers for that kind.
enum class ReplyKind {
    Ack,     // a status and a few fields: logins, saves, deletes, logouts
    Records, // cloud record queries
    Social,  // the social network's lists: identities, friends, requests, profile
    Picture, // a profile picture
    Feed,    // the web service's feeds (promotions, news)
    Time,    // the server time
};

constexpr size_t replyLimit(ReplyKind kind)
{
    constexpr size_t KiB = 1024u, MiB = 1024u * 1024u;
    switch (kind) {
    case ReplyKind::Ack: return 64 * KiB;
    case ReplyKind::Records: return 8 * MiB;
    case ReplyKind::Social: return 1 * MiB;
    case ReplyKind::Picture: return 2 * MiB;
    case ReplyKind::Feed: return 1 * MiB;
    case ReplyKind::Time: return 4 * KiB;
    }
    return 64 * KiB;
}

} // namespace kitchen
