// XML property lists (settings, particle systems, the text table): any text
// gives a value or null, every value read from it answers each of the
// accessors the readers use, and a dictionary makes a particle system's
// configuration.
#include "FuzzSupport.h"
#include "draw/ParticleSystem.h"
#include "platform/Plist.h"

namespace {

void readAll(const eng::Value& v, int depth) {
    // The reader refuses nesting past its limit rather than recursing on.
    FUZZ_CHECK(depth <= 512);
    (void)v.asBool();
    (void)v.asInt();
    (void)v.asDouble();
    (void)v.asFloat();
    (void)v.asString();
    switch (v.getType()) {
        case eng::Value::Type::VECTOR:
            for (const eng::Value& e : v.asValueVector()) readAll(e, depth + 1);
            break;
        case eng::Value::Type::MAP:
            for (const auto& kv : v.asValueMap()) readAll(kv.second, depth + 1);
            break;
        default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::silenceLog();
    const eng::Value v = eng::parsePlistText(fuzzing::bytes(data, size));
    readAll(v, 0);
    (void)v.getDescription();
    if (v.getType() == eng::Value::Type::MAP) {
        const eng::ParticleConfig c = eng::ParticleSystem::configFromDictionary(v.asValueMap());
        FUZZ_CHECK(c.totalParticles >= 0 && c.totalParticles <= eng::ParticleSystem::kMaxParticles);
    }
    return 0;
}
