// Fuzzes the sprite-sheet reader: each input is a sheet beside a 64 x 32 atlas. The frames it
// names are made into sprites and drawn into a queue, so odd rectangles reach the geometry too.
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::Scratch scratch;
    static const bool atlasMade = (scratch.putPng("atlas.png", 64, 32), true);
    (void)atlasMade;
    scratch.put("sheet.plist", data, size);

    engine::FrameCache& frames = engine::Stage::instance().frames();
    if (frames.addSheet("sheet.plist") > 0) {
        // The names a sheet would offer, read the plain way.
        std::vector<std::string> names;
        pugi::xml_document doc;
        if (doc.load_buffer(data, size)) {
            pugi::xml_node root = doc.child("plist").child("dict");
            for (pugi::xml_node k = root.child("key"); k; k = k.next_sibling("key")) {
                if (std::string(k.child_value()) != "frames") continue;
                for (pugi::xml_node f = k.next_sibling().child("key"); f; f = f.next_sibling("key"))
                    names.push_back(f.child_value());
            }
        }
        engine::RenderQueue queue;
        queue.beginFrame(768, 1024);
        for (const std::string& name : names) {
            if (!frames.has(name)) continue;
            engine::Sprite* sprite = engine::Sprite::createWithFrame(name);
            sprite->setPosition(engine::Vec2(100, 100));
            sprite->visit(queue, engine::Transform::identity());
        }
        queue.clear();
    }
    fuzzing::forgetResources();
    return 0;
}
