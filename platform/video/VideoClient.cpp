#include "platform/video/VideoClient.h"

namespace kitchen {

namespace {
std::unique_ptr<VideoClient> g_client;
}

VideoClient* VideoClient::shared() { return g_client.get(); }

void VideoClient::setShared(std::unique_ptr<VideoClient> client) { g_client = std::move(client); }

} // namespace kitchen
