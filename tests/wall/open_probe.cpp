// What a game source may include: the engine's headers and the libraries the
// game links itself. Builds and links like a source of the game.
#include <box2d/box2d.h>
#include <json/value.h>
#include <openssl/evp.h>
#include <zlib.h>

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

int main() {
    Json::Value value(1);
    b2Vec2 vector(1, 2);
    return (eng::Renderer::shared().isNull() && value.asInt() == 1 && vector.x == 1 && zlibVersion() && EVP_sha256())
               ? 0
               : 1;
}
