/*
 * Owns the process's one client; replacing it destroys the old one, so earlier shared() pointers
 * dangle.
 */
#include "platform/video/VideoClient.h"

namespace kitchen {

namespace {
std::unique_ptr<VideoClient> g_videoClient;
}

VideoClient* VideoClient::shared() { return g_videoClient.get(); }

void VideoClient::setShared(std::unique_ptr<VideoClient> client) { g_videoClient = std::move(client); }

} // namespace kitchen
