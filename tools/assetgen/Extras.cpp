/*
 * Turns small tables in the code into asset files below a root directory. Particle and sound
 * tables are walked row by row: a row becomes a string of file bytes, writeFile stores it, and its
 * relative path is appended to `written`. Fonts take a longer way, from glyph images through a
 * packed page to a PNG and a text descriptor. The three public writers stop at the first failure,
 * with the message in `err`; files already on disk stay there.
 */
#include "Extras.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace fs = std::filesystem;

namespace assetgen {

bool writeFile(const std::string& root, const std::string& rel, const std::string& data,
               std::string& err) {
    fs::path p = fs::path(root) / rel;
    std::error_code ec;
    // The error code is not looked at: a directory that could not be made shows as a failed open
    // below. The overload with `ec` does not throw for it.
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (out) out.write(data.data(), std::streamsize(data.size()));
    if (!out) {
        err = "cannot write " + p.string();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- particles

namespace {

// One row of the particle table, filled by position: a field added in the middle shifts the values
// after it in particleDefs() and debris(). Colours are red, green, blue, alpha from 0 to 1. The
// strings are bare pointers, which literals satisfy.
struct ParticleDef {
    const char* file;
    float emissionRate, life, lifeVar, speed, speedVar, angle, angleVar;
    float gravityX, gravityY, startSize, startSizeVar, endSize;
    float start[4], end[4];
    float duration;
    int totalParticles;
    float posVarX, posVarY;
    const char* texture;
};

const char* kSpark = "animation/particle_spark.png";
const char* kSmoke = "animation/particle_smoke.png";

// Bursts of pieces thrown in every direction and falling: the tile and boss debris.
ParticleDef debris(const char* file, float r, float g, float b) {
    // Angle 90 with a variance of 180 covers the full circle. The end colour is the start at 60
    // percent with alpha 0, so blue 0.3, 0.6, 1.0 fades towards 0.18, 0.36, 0.6. A rate of 500 for
    // 0.2 s makes 100 pieces, equal to totalParticles.
    return {file, 500, 0.7f, 0.2f, 350, 120, 90, 180, 0, -800, 28, 8, 10,
            {r, g, b, 1}, {r * 0.6f, g * 0.6f, b * 0.6f, 0}, 0.2f, 100, 20, 20, kSpark};
}

std::vector<ParticleDef> particleDefs() {
    return {
        {"animation/explosion1.plist", 800, 0.6f, 0.2f, 400, 150, 90, 180, 0, -300, 40, 15, 8,
         {1, 0.8f, 0.3f, 1}, {1, 0.2f, 0, 0}, 0.2f, 200, 10, 10, kSpark},
        // The tile explosion (bomb chains, knife impacts, skills): a short
        // burst of some 90 fast sparks. A board of bombs lights it on every
        // tile at once, so its sparks stay few and small enough for the
        // software renderer to draw such a frame in time.
        {"animation/explosion2.plist", 600, 0.5f, 0.15f, 480, 160, 90, 180, 0, -200, 28, 10, 4,
         {1, 0.9f, 0.5f, 1}, {0.9f, 0.3f, 0.05f, 0}, 0.15f, 120, 16, 16, kSpark},
        {"animation/smoke1.plist", 80, 1.0f, 0.3f, 60, 20, 90, 30, 0, 40, 60, 20, 120,
         {0.7f, 0.7f, 0.7f, 0.7f}, {0.5f, 0.5f, 0.5f, 0}, 0.5f, 60, 15, 15, kSmoke},
        {"animation/smoke2.plist", 100, 0.9f, 0.3f, 80, 25, 90, 40, 0, 50, 70, 20, 140,
         {0.8f, 0.8f, 0.85f, 0.75f}, {0.55f, 0.55f, 0.6f, 0}, 0.5f, 80, 25, 25, kSmoke},
        {"animation/addblood.plist", 120, 0.8f, 0.2f, 120, 40, 90, 25, 0, 60, 30, 10, 10,
         {0.3f, 1, 0.4f, 1}, {0.6f, 1, 0.6f, 0}, 0.6f, 100, 60, 10, kSpark},
        {"animation/debris_boss.plist", 600, 1.0f, 0.3f, 500, 200, 90, 180, 0, -900, 36, 12, 20,
         {0.8f, 0.3f, 0.2f, 1}, {0.4f, 0.1f, 0.1f, 0}, 0.25f, 150, 60, 60, kSpark},
        debris("animation/debris_blue.plist", 0.3f, 0.6f, 1.0f),
        debris("animation/debris_green.plist", 0.3f, 0.9f, 0.4f),
        debris("animation/debris_red.plist", 1.0f, 0.3f, 0.25f),
        debris("animation/debris_yellow.plist", 1.0f, 0.85f, 0.2f),
    };
}

std::string real(const char* key, float v) {
    char buf[96];
    // %g prints six significant digits, which hides the error of widening a float: 0.7f comes out
    // as 0.7, not 0.699999988. The longest key in use has 12 characters and leaves ample room;
    // snprintf would cut off a much longer one and break the XML.
    std::snprintf(buf, sizeof buf, "    <key>%s</key>\n    <real>%g</real>\n", key, double(v));
    return buf;
}

std::string plistFor(const ParticleDef& d) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // The order of the keys in a dict has no meaning, but their spelling does. `file` is left out:
    // it names the output and is not part of the content.
    const std::pair<const char*, float> reals[] = {
        {"emissionRate", d.emissionRate}, {"life", d.life},
        {"lifeVar", d.lifeVar},           {"speed", d.speed},
        {"speedVar", d.speedVar},         {"angle", d.angle},
        {"angleVar", d.angleVar},         {"gravityX", d.gravityX},
        {"gravityY", d.gravityY},         {"startSize", d.startSize},
        {"startSizeVar", d.startSizeVar}, {"endSize", d.endSize},
        {"startColorR", d.start[0]},      {"startColorG", d.start[1]},
        {"startColorB", d.start[2]},      {"startColorA", d.start[3]},
        {"endColorR", d.end[0]},          {"endColorG", d.end[1]},
        {"endColorB", d.end[2]},          {"endColorA", d.end[3]},
        {"duration", d.duration}};
    for (const auto& [key, v] : reals) s += real(key, v);
    s += "    <key>totalParticles</key>\n    <integer>" + std::to_string(d.totalParticles) +
         "</integer>\n";
    s += real("posVarX", d.posVarX);
    s += real("posVarY", d.posVarY);
    s += std::string("    <key>textureFileName</key>\n    <string>") + d.texture + "</string>\n";
    s += "</dict>\n</plist>\n";
    return s;
}

}  // namespace

bool writeParticles(const std::string& root, std::vector<std::string>& written, std::string& err) {
    for (const auto& d : particleDefs()) {
        if (!writeFile(root, d.file, plistFor(d), err)) return false;
        written.push_back(d.file);
    }
    return true;
}

// ---------------------------------------------------------------- bitmap fonts

namespace {

// A character on its way to the page. `surf` is owned by hand: writeOneFont frees it on the
// failure path and on the normal one. It stays null for the space, which has an advance but no
// picture.
struct GlyphImage {
    uint32_t ch;
    SDL_Surface* surf;  // RGBA32, line height tall
    int advance;
    int x = 0, y = 0;
};

// Glyphs of one colour without an outline, for the one ground the font is
// written on.
bool writeOneFont(const std::string& root, Fonts& fonts, const std::string& name, int pt, RGBA colour,
                  std::vector<std::string>& written, std::string& err) {
    const std::string chars = "0123456789.-:/%+x ";
    TTF_Font* f = fonts.fillFont(pt);
    const int lineHeight = TTF_FontHeight(f);
    const int base = TTF_FontAscent(f);
    std::vector<GlyphImage> glyphs;
    for (char ch : chars) {
        int minx, maxx, miny, maxy, adv;
        TTF_GlyphMetrics32(fonts.fillFont(pt), uint32_t(ch), &minx, &maxx, &miny, &maxy, &adv);
        // Joins `glyphs` only after rendering, so a failure frees the earlier surfaces in the loop
        // below while this one is still null.
        GlyphImage g{uint32_t(ch), nullptr, adv};
        if (ch != ' ') {
            g.surf = fonts.render(std::string(1, ch), pt, colour, 0, colour);
            if (!g.surf) {
                err = "cannot render glyph for " + name;
                for (auto& x : glyphs) SDL_FreeSurface(x.surf);
                return false;
            }
        }
        glyphs.push_back(g);
    }
    // Shelf packing into a 512-wide page.
    const int pageW = 512, pad = 2;
    int x = pad, y = pad, rowH = 0;
    for (auto& g : glyphs) {
        int w = g.surf ? g.surf->w : 0, h = g.surf ? g.surf->h : 0;
        // A glyph that would pass the right edge opens a new row below the tallest glyph of the
        // current one, which rowH tracks. Within a row a 30 wide glyph at x = 2 puts the next one
        // at 34.
        if (x + w + pad > pageW) {
            x = pad;
            y += rowH + pad;
            rowH = 0;
        }
        g.x = x;
        g.y = y;
        x += w + pad;
        rowH = std::max(rowH, h);
    }
    // The height doubles from 16 until it holds the last row and its padding: y = 2 with rowH = 75
    // needs 79 and gets 128.
    int pageH = 16;
    while (pageH < y + rowH + pad) pageH *= 2;
    Canvas page(pageW, pageH);
    for (auto& g : glyphs)
        if (g.surf) page.blit(g.surf, g.x, g.y);

    const std::string pageFile = name + ".png";
    std::ostringstream fnt;
    fnt << "info face=\"WenQuanYi Micro Hei\" size=" << pt
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
           "spacing="
        << pad << "," << pad << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageW
        << " scaleH=" << pageH << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << pageFile << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    // Reads the sizes from the surfaces, so they must be freed after this loop. A yoffset of 0
    // fits images that are a full line high.
    for (auto& g : glyphs) {
        int w = g.surf ? g.surf->w : 0, h = g.surf ? g.surf->h : 0;
        fnt << "char id=" << g.ch << " x=" << g.x << " y=" << g.y << " width=" << w
            << " height=" << h << " xoffset=0 yoffset=0 xadvance=" << g.advance
            << " page=0 chnl=15\n";
    }
    for (auto& g : glyphs) SDL_FreeSurface(g.surf);

    std::error_code ec;
    fs::create_directories(fs::path(root) / "ranking", ec);
    if (!page.savePng((fs::path(root) / "ranking" / pageFile).string())) {
        err = "cannot write font page ranking/" + pageFile;
        return false;
    }
    // The descriptor comes after its page, so a .fnt from this run has its picture beside it.
    if (!writeFile(root, "ranking/" + name + ".fnt", fnt.str(), err)) return false;
    written.push_back("ranking/" + name + ".fnt");
    written.push_back("ranking/" + pageFile);
    return true;
}

}  // namespace

// The colour is baked into the page, hence a font for each ground. The && skips the second font
// when the first fails.
bool writeBitmapFonts(const std::string& root, Fonts& fonts, std::vector<std::string>& written,
                      std::string& err) {
    // 12: the player's rank on the dark row; 14: the others' on the light rows.
    return writeOneFont(root, fonts, "12", 52, {255, 255, 255, 255}, written, err) &&
           writeOneFont(root, fonts, "14", 64, {90, 40, 12, 255}, written, err);
}

// ---------------------------------------------------------------- sounds

namespace {

constexpr int kRate = 22050;

enum class Wave { sine, square, triangle, noise };

struct ToneDef {
    const char* file;
    float f0, f1;  // start and end frequency (Hz), a sweep
    float seconds;
    Wave wave;
};

const std::vector<ToneDef>& toneDefs() {
    static const std::vector<ToneDef> defs = {
        {"music/pop.ogg", 900, 500, 0.10f, Wave::sine},
        {"music/Props_Bomb.ogg", 160, 60, 0.30f, Wave::noise},
        {"music/p_stack.wav", 400, 800, 0.15f, Wave::triangle},
        {"music/p_bottom_up.wav", 300, 600, 0.20f, Wave::square},
        {"music/Drip.wav", 1400, 700, 0.10f, Wave::sine},
        {"music/Scrape.wav", 500, 300, 0.15f, Wave::noise},
        {"music/p_tap.wav", 1000, 1000, 0.10f, Wave::sine},
        {"music/unit_exp_add.wav", 700, 1100, 0.15f, Wave::triangle},
        {"music/p_attack.wav", 600, 200, 0.15f, Wave::square},
        {"music/e_appear.wav", 200, 400, 0.30f, Wave::square},
        {"music/e_bent.wav", 300, 150, 0.12f, Wave::noise},
        {"music/e_dead.wav", 400, 80, 0.30f, Wave::square},
        {"music/congratulations.wav", 523, 1046, 0.30f, Wave::triangle},
        {"music/p_tap_lightning.wav", 1200, 1600, 0.12f, Wave::square},
        {"music/thunder_charge.wav", 200, 1200, 0.25f, Wave::triangle},
        {"music/p_on_thunder.wav", 1500, 300, 0.20f, Wave::noise},
        {"music/p_bomb.wav", 120, 50, 0.25f, Wave::noise},
        {"music/tbox_open.wav", 660, 990, 0.20f, Wave::triangle},
        {"music/menu_cansel.wav", 500, 350, 0.10f, Wave::sine},
        {"music/g_skill_use.wav", 440, 1320, 0.25f, Wave::triangle},
        {"music/god_slot_in.wav", 330, 660, 0.15f, Wave::square},
        {"music/god_decline.wav", 440, 220, 0.20f, Wave::triangle},
        {"music/god_lvup_ready.wav", 587, 880, 0.20f, Wave::sine},
        {"music/god_lvup_done.wav", 784, 1568, 0.25f, Wave::triangle},
        {"music/menu_tap.wav", 800, 800, 0.10f, Wave::triangle},
        {"music/menu_tap_common.wav", 650, 650, 0.10f, Wave::sine},
        {"music/menu_done.wav", 880, 1320, 0.12f, Wave::sine},
    };
    return defs;
}

// Puts a 44-byte RIFF WAVE header before 16-bit mono samples. Numbers go in low byte first, as the
// format wants, whatever the byte order of the machine. A 0.10 s tone has 2205 samples, so 4410
// data bytes and a file of 4454.
std::string wavBytes(const std::vector<int16_t>& samples) {
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [](std::string& s, uint16_t v) {
        s.push_back(char(v & 0xff));
        s.push_back(char(v >> 8));
    };
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string s = "RIFF";
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the head
    // of the data chunk, then the samples.
    u32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    u32(s, 16);
    u16(s, 1);  // PCM
    u16(s, 1);  // mono
    u32(s, kRate);
    u32(s, kRate * 2);
    u16(s, 2);
    u16(s, 16);
    s += "data";
    u32(s, dataBytes);
    for (int16_t v : samples) u16(s, uint16_t(v));
    return s;
}

std::vector<int16_t> tone(const ToneDef& d) {
    const int n = int(d.seconds * kRate);
    std::vector<int16_t> out(size_t(n), 0);
    double phase = 0;
    uint32_t rng = 22222u;
    float noiseHold = 0;
    for (int i = 0; i < n; ++i) {
        float t = float(i) / n;
        float f = d.f0 + (d.f1 - d.f0) * t;
        // The phase is summed step by step, not taken as f times time: with a moving frequency
        // that product would run past the sweep and end at the wrong pitch. Dropping the whole
        // part keeps the phase within one period.
        phase += f / kRate;
        phase -= std::floor(phase);
        float p = float(phase), v = 0;
        switch (d.wave) {
        case Wave::sine: v = std::sin(2 * 3.14159265f * p); break;
        case Wave::square: v = p < 0.5f ? 0.6f : -0.6f; break;
        // Gives 1 at p = 0, 0 at 0.25 and -1 at 0.5.
        case Wave::triangle: v = 4 * std::fabs(p - 0.5f) - 1; break;
        // The hold lasts a quarter of the period of f: 34 samples at 160 Hz, 91 at 60 Hz. max
        // keeps the divisor of % from reaching 0 above 5512 Hz. Sample 0 draws a value whatever
        // the hold, so the initial noiseHold is not heard.
        case Wave::noise:
            // Noise held for a period of the sweep frequency: a rumble that follows it.
            if (i % std::max(1, int(kRate / (f * 4))) == 0) {
                rng = rng * 1664525u + 1013904223u;
                // The upper 24 bits fit a float exactly and scale to -1 up to, but not including,
                // 1.
                noiseHold = float(rng >> 8) / float(1u << 24) * 2 - 1;
            }
            v = noiseHold;
            break;
        }
        // 5 ms attack, then an exponential fall; the end is silent, so no click.
        float attack = std::min(1.0f, float(i) / (0.005f * kRate));
        // The exponential alone would still stand at 0.018 at the end; the factor 1 - t takes it
        // down to nothing.
        float env = attack * std::exp(-4.0f * t) * (1.0f - t);
        // Half of full scale: the peak stays within 16384, so the int16_t cannot overflow.
        out[size_t(i)] = int16_t(std::lround(v * env * 0.5f * 32767));
    }
    return out;
}

// A soft chord whose every part repeats a whole number of times in the loop,
// so the loop point is seamless.
std::vector<int16_t> musicLoop() {
    // A pitch fits when its frequency times the length is whole: 880, 1109 and 1319 cycles here. A
    // change of length or pitch must keep that, or the loop clicks where it wraps.
    const float seconds = 4.0f;
    const int n = int(seconds * kRate);
    const float freqs[3] = {220.0f, 277.25f, 329.75f};  // multiples of 1/4 Hz
    std::vector<int16_t> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float v = 0;
        for (float f : freqs) v += std::sin(2 * 3.14159265f * f * t);
        float swell = 0.6f + 0.4f * std::sin(2 * 3.14159265f * 0.5f * t);  // two swells per loop
        // Dividing by 3 keeps the sum of the sines within 1. With the swell at its top of 1.0 the
        // peak is 0.18 x 32767 = 5898, well below the tones.
        out[size_t(i)] = int16_t(std::lround(v / 3 * swell * 0.18f * 32767));
    }
    return out;
}

}  // namespace

bool writeSounds(const std::string& root, std::vector<std::string>& written, std::string& err) {
    // The player detects the format by content, so every file holds WAVE data
    // whatever its extension.
    if (!writeFile(root, "music/kelv_bgm_00.mp3", wavBytes(musicLoop()), err)) return false;
    written.push_back("music/kelv_bgm_00.mp3");
    for (const auto& d : toneDefs()) {
        if (!writeFile(root, d.file, wavBytes(tone(d)), err)) return false;
        written.push_back(d.file);
    }
    return true;
}

}  // namespace assetgen
