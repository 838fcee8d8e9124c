/*
 * Makes the codes two friends share and recognises one again in whatever a person typed or pasted.
 * Making draws a number and three words at random and joins them. Reading goes the other way: the
 * text is cut into runs of letters and of digits, and the first run that is an allowed number with
 * three listed words after it is written out afresh. Both directions use the same number bounds
 * and the same word list, so a code that was made reads back as itself. Both copies need the
 * identical string, because the private connection is keyed by it.
 */
#include "session/InviteCode.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Common English words, easy to say and to spell, no two alike; sorted, so
// that a word is found by halving.
constexpr std::array<std::string_view, 1024> Words = {
    "abbey", "able", "acorn", "acre", "acrobat", "actor", "admiral", "adult", "advice", "agent",
    "agile", "air", "airport", "alarm", "album", "alley", "almond", "alpine", "amazing", "amber",
    "ample", "anchor", "ancient", "angle", "animal", "ankle", "answer", "ant", "anthem", "anvil",
    "apple", "apricot", "apron", "arcade", "arch", "archer", "arctic", "arena", "arm", "armor",
    "arrow", "art", "ash", "atlas", "attic", "aunt", "autumn", "avenue", "avocado", "awake",
    "award", "axe", "baby", "bacon", "badge", "badger", "bag", "bagel", "bake", "baker", "bakery",
    "balcony", "ball", "ballad", "ballet", "balloon", "balmy", "bamboo", "banana", "band", "banjo",
    "bank", "banner", "barber", "barley", "barn", "barrel", "basic", "basil", "basin", "basket",
    "batch", "bath", "bay", "bayou", "beach", "beacon", "bead", "beam", "bean", "bear", "beard",
    "beast", "beaver", "bed", "bee", "beef", "beet", "beetle", "bell", "belt", "bench", "berry",
    "bicycle", "bingo", "bird", "biscuit", "bison", "black", "blank", "blanket", "blender", "blimp",
    "bloom", "blossom", "blue", "board", "boat", "bobcat", "bobsled", "body", "bold", "bolt",
    "bone", "bonfire", "bonnet", "book", "boot", "booth", "bottle", "bounce", "bouquet", "bowl",
    "bowtie", "box", "branch", "brass", "brave", "bread", "breeze", "breezy", "brick", "bridge",
    "bright", "brisk", "broad", "bronze", "brook", "broom", "brother", "brown", "brownie", "brush",
    "bubble", "bucket", "buckle", "bud", "buffalo", "buggy", "bugle", "build", "bulb", "bumpy",
    "bundle", "bunker", "bunny", "burger", "burrow", "bus", "bush", "busy", "butler", "butter",
    "button", "cabbage", "cabin", "cable", "cactus", "cafe", "cake", "calf", "calm", "camel",
    "camera", "camp", "camper", "canal", "canary", "candid", "candle", "candy", "canoe", "canvas",
    "canyon", "cap", "cape", "captain", "car", "caramel", "card", "careful", "cargo", "carpet",
    "carrot", "carry", "cart", "carton", "cashew", "castle", "cat", "cattle", "cave", "cavern",
    "cedar", "celery", "cellar", "cello", "cereal", "chain", "chair", "chalk", "channel", "chapel",
    "chapter", "chariot", "charm", "chase", "cheer", "cheese", "cheetah", "cherry", "chess",
    "chest", "chicken", "chili", "chilly", "chimney", "chin", "chord", "chorus", "cider", "cinder",
    "cinema", "circle", "circus", "citrus", "city", "clam", "class", "clay", "clean", "clever",
    "cliff", "climb", "clock", "cloud", "cloudy", "clover", "clown", "coach", "coast", "coat",
    "cobalt", "cobbler", "cobra", "cocoa", "coconut", "cocoon", "coffee", "coin", "collar", "colt",
    "comb", "comet", "compass", "condor", "cone", "cook", "cookie", "copper", "coral", "cork",
    "corn", "corner", "cottage", "cotton", "couch", "country", "cousin", "cow", "cowboy", "coyote",
    "crab", "cradle", "crane", "crate", "crater", "crayon", "cream", "creek", "crest", "cricket",
    "crimson", "crisp", "crow", "crown", "crystal", "cuckoo", "cup", "cupcake", "curly", "curtain",
    "cushion", "cute", "cyclone", "dairy", "daisy", "dam", "dance", "dancer", "daring", "dark",
    "dart", "dash", "deep", "deer", "delta", "denim", "desert", "desk", "dessert", "dew", "diamond",
    "dig", "diner", "dingo", "dinner", "ditch", "dive", "dizzy", "dock", "doctor", "dog", "doll",
    "dolphin", "dome", "domino", "donkey", "door", "dough", "dove", "dragon", "draw", "drawer",
    "dream", "dress", "drift", "drink", "drizzle", "drone", "drum", "duck", "dune", "dust", "dusty",
    "eager", "eagle", "ear", "early", "earth", "east", "easy", "eat", "echo", "eclipse", "eel",
    "egg", "elbow", "elegant", "elk", "elm", "ember", "empty", "engine", "epic", "even", "exact",
    "fable", "fair", "falcon", "famous", "fancy", "farm", "fast", "father", "fawn", "feast",
    "fence", "fern", "ferret", "ferry", "fetch", "fiddle", "field", "fierce", "fiesta", "fig",
    "find", "fine", "finger", "fire", "firm", "fish", "fjord", "flag", "flame", "flask", "flat",
    "fleece", "flint", "float", "flower", "fluffy", "flute", "fly", "foam", "fog", "fold", "folder",
    "fond", "forest", "forge", "fork", "fossil", "fox", "fresh", "frog", "frosty", "fruit", "fudge",
    "funnel", "funny", "fuzzy", "gadget", "galaxy", "garage", "garden", "garlic", "garnet", "gate",
    "gather", "gazebo", "gecko", "gem", "gentle", "geyser", "giant", "giddy", "ginger", "glad",
    "glass", "glide", "globe", "glossy", "glove", "glow", "goat", "gold", "golden", "good", "goose",
    "grand", "grape", "grass", "gravel", "gravy", "gray", "great", "green", "grove", "grow",
    "guest", "guitar", "gull", "gully", "guppy", "hammer", "happy", "harbor", "hardy", "harp",
    "hasty", "hat", "hatch", "hawk", "hazard", "hazel", "heart", "hearty", "heater", "heavy",
    "hedge", "helmet", "hen", "heron", "hidden", "hike", "hill", "hippo", "hive", "hobby", "honest",
    "honey", "hook", "hoop", "hop", "horn", "hornet", "horse", "hotel", "house", "hug", "hum",
    "humble", "hungry", "hut", "icy", "igloo", "iguana", "island", "ivory", "ivy", "jacket", "jade",
    "jaguar", "jam", "jar", "jelly", "jersey", "jewel", "jigsaw", "jingle", "jog", "jolly",
    "joyful", "juggle", "juice", "juicy", "jump", "jungle", "kayak", "keen", "kennel", "kernel",
    "kettle", "key", "kick", "kind", "king", "kite", "kitten", "kiwi", "knee", "knife", "knit",
    "knot", "koala", "lace", "ladder", "lagoon", "lake", "lamb", "lamp", "large", "lasso", "latch",
    "laugh", "lava", "lawn", "lazy", "leaf", "leap", "ledge", "legend", "lemon", "lemur", "lentil",
    "letter", "lever", "lift", "light", "lily", "lime", "linen", "lion", "listen", "little",
    "lively", "lizard", "llama", "lobby", "lock", "locket", "log", "lone", "loom", "lotus",
    "lovely", "loyal", "lucky", "lumber", "lush", "lynx", "macaw", "magic", "magnet", "magpie",
    "major", "mango", "mantle", "maple", "marble", "march", "market", "marsh", "mascot", "maze",
    "meadow", "medal", "mellow", "melody", "melon", "mend", "merry", "meteor", "mighty", "mild",
    "milk", "mill", "minnow", "mint", "mirror", "misty", "mitten", "mix", "moat", "mocha", "modern",
    "modest", "mole", "monkey", "moon", "moose", "mop", "mosaic", "moss", "moth", "motor", "mouse",
    "mud", "muffin", "mule", "mural", "museum", "nap", "napkin", "narrow", "neat", "nectar",
    "needle", "nest", "net", "nickel", "night", "nimble", "noble", "noodle", "normal", "north",
    "nugget", "nut", "oak", "oar", "oasis", "ocean", "ocelot", "odd", "olive", "onion", "opal",
    "open", "orange", "orbit", "orchid", "otter", "oven", "owl", "oyster", "paddle", "page",
    "paint", "palace", "pale", "palm", "panda", "pantry", "papaya", "paper", "parade", "parcel",
    "parrot", "pasta", "patio", "peach", "peanut", "pear", "pearl", "pebble", "pencil", "pepper",
    "petal", "piano", "pickle", "pickup", "pie", "pier", "pig", "pigeon", "pillow", "pilot", "pine",
    "pizza", "plain", "planet", "plank", "plant", "play", "plaza", "plum", "plume", "plush",
    "pocket", "poet", "polite", "polka", "pond", "pony", "poppy", "porch", "potato", "pour",
    "prism", "proud", "puffin", "pull", "pulley", "puppy", "purple", "push", "puzzle", "python",
    "quail", "quarry", "quartz", "queen", "quick", "quiet", "quilt", "quince", "quiver", "rabbit",
    "race", "radio", "radish", "rafter", "rain", "raisin", "ranch", "rapid", "rapids", "rare",
    "rattle", "raven", "read", "ready", "red", "reef", "relay", "rest", "rhino", "ribbon", "rice",
    "rich", "riddle", "ride", "ring", "river", "road", "robin", "robot", "rock", "rocket", "rodeo",
    "roll", "roof", "rose", "rosy", "round", "row", "royal", "ruby", "rudder", "rug", "run",
    "rustic", "sable", "saddle", "sail", "sailor", "salad", "salmon", "salt", "sand", "sandy",
    "satin", "scarf", "school", "scoop", "seal", "seed", "sew", "shark", "sheep", "shell", "shine",
    "shiny", "ship", "shoe", "short", "shovel", "sierra", "silent", "silky", "silver", "simple",
    "sing", "sink", "sip", "siren", "sister", "skate", "skip", "skunk", "sky", "slate", "sled",
    "sleep", "sleepy", "sleigh", "slide", "sloth", "slow", "small", "smart", "smile", "smooth",
    "snail", "snake", "sneeze", "snow", "snowy", "soap", "sock", "sofa", "soft", "solid", "soup",
    "south", "spade", "speedy", "spicy", "spider", "spin", "splash", "spoon", "spring", "sprint",
    "sprout", "spruce", "squid", "stable", "stack", "star", "steady", "sticky", "stir", "stone",
    "storm", "stormy", "straw", "stream", "street", "strong", "sturdy", "sugar", "summer", "summit",
    "sun", "sundae", "sunny", "super", "surf", "swan", "sweet", "swift", "swim", "swing", "tabby",
    "table", "talk", "tall", "tame", "tassel", "teapot", "temple", "tender", "tent", "throw",
    "thumb", "ticket", "tidy", "tiger", "timber", "tinsel", "tiny", "toast", "toffee", "tomato",
    "tooth", "topaz", "torch", "toss", "toucan", "tough", "tower", "town", "toy", "trail", "train",
    "travel", "tree", "trophy", "trot", "truck", "true", "tulip", "tuna", "tundra", "tunnel",
    "turnip", "turret", "turtle", "tuxedo", "tweed", "twirl", "type", "uncle", "valley", "valve",
    "van", "vase", "vast", "velvet", "vest", "viking", "violet", "violin", "vivid", "voyage",
    "wade", "waffle", "wagon", "walk", "walnut", "walrus", "wand", "wander", "warm", "wash",
    "water", "wave", "wavy", "weasel", "whale", "wharf", "wheat", "wheel", "wicket", "wild",
    "willow", "window", "windy", "wink", "winter", "wise", "wish", "witty", "wizard", "wolf",
    "wombat", "wool", "wrench", "write", "yacht", "yarn", "yawn", "yellow", "yodel", "yogurt",
    "young", "zebra", "zephyr", "zesty", "zipper",
};

// Must stay above 0: CodeNumber gives 0 for "no number", and NormalInviteCode skips a token on
// that answer.
constexpr int LowestNumber = 2;
// Tied to the limit of three digits in CodeNumber. With a higher bound here alone, NewInviteCode
// could draw 1000 or more and NormalInviteCode would then refuse the code.
constexpr int HighestNumber = 999;

// Expects a token already lower-cased, as Tokens gives it: the comparison is by exact characters,
// so "Tulip" would not be found.
bool IsWord(const QString& Token) {
    // Held in a variable because the view handed to the search only points into these bytes; they
    // have to outlive the call.
    const QByteArray latin = Token.toLatin1();
    // The search relies on the list being in ascending order. A word added out of place may not be
    // found, and can hide others too, so that a freshly made code would be refused when typed in.
    // Fewer entries than the array's size would still compile, but would leave empty views at the
    // end and break the order as well.
    return std::binary_search(Words.begin(), Words.end(),
                              std::string_view(latin.constData(), size_t(latin.size())));
}

// The runs of letters and of digits in Text, lower-cased, in order; anything
// else only parts them.
QStringList Tokens(const QString& Text) {
    // A change of kind ends a run even with nothing between, so "7crimson" gives "7" and
    // "crimson". Two words written together, as in "crimsonharbor", stay one token, which the list
    // does not hold.
    QStringList tokens;
    QString current;
    int kind = 0; // 1 letters, 2 digits
    for (const QChar c : Text) {
        // Both tests go by Unicode, so digits of other scripts form tokens here too; CodeNumber
        // turns those away afterwards.
        const int k = c.isLetter() ? 1 : c.isDigit() ? 2 : 0;
        // The test for an empty run keeps empty tokens out when a letter or digit follows a mark,
        // or when the text begins with one.
        if (k != kind && !current.isEmpty()) {
            tokens << current;
            current.clear();
        }
        // Set for marks as well: a space resets it to 0, which is what parts two words that are
        // both letters.
        kind = k;
        if (k != 0) current += c.toLower();
    }
    // The loop stores a run only when the next one begins, so text that ends in a letter or digit
    // still holds its last one here. Without this, "7-crimson-harbor-tulip" would lose "tulip".
    if (!current.isEmpty()) tokens << current;
    return tokens;
}

// The number a token gives when it is a code's number (digits of ASCII only,
// three at most), or 0.
int CodeNumber(const QString& Token) {
    // Checked before the sum is built, which keeps it at 999 at most and clear of overflow however
    // long the run of digits is.
    if (Token.size() > 3) return 0;
    int n = 0;
    for (const QChar c : Token) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
        // Leading zeros add nothing: "042" goes 0, 4, 42, while "0042" was already refused for its
        // length.
        n = n * 10 + (c.unicode() - '0');
    }
    return n >= LowestNumber && n <= HighestNumber ? n : 0;
}

} // namespace

// The result is already in the form NormalInviteCode gives: lower case, single dashes, no leading
// zeros. There are 998 numbers and 1024 choices for each word, which comes to just under 2 to the
// 40th codes.
QString NewInviteCode() {
    // A generator shared by the whole program and owned by Qt, so it is not deleted here. One
    // started from a seed would make codes that can be foretold.
    QRandomGenerator* random = QRandomGenerator::system();
    // The upper bound of bounded is left out of the draw, hence the 1: without it 999 would not
    // come up.
    QString code = QString::number(random->bounded(LowestNumber, HighestNumber + 1));
    for (int i = 0; i < 3; ++i) {
        // Each word is drawn on its own, from index 0 to 1023, so the same word may come twice in
        // a code. The reading side checks each word alone and accepts that.
        const std::string_view word = Words[random->bounded(int(Words.size()))];
        code += QLatin1Char('-') + QLatin1String(word.data(), qsizetype(word.size()));
    }
    return code;
}

// Slides a window of four tokens over the text and takes the first that fits. "Code: 7 Crimson,
// harbor tulip!" becomes code, 7, crimson, harbor, tulip; the window at "code" has no number, the
// one at "7" fits, and the result is "7-crimson-harbor-tulip".
std::optional<QString> NormalInviteCode(const QString& Typed) {
    const QStringList tokens = Tokens(Typed);
    // With fewer than four tokens the loop is not entered; with exactly four only the first can be
    // the number.
    for (qsizetype i = 0; i + 3 < tokens.size(); ++i) {
        const int number = CodeNumber(tokens[i]);
        if (number == 0) continue;
        // A number without three listed words after it does not end the search: in "2 games:
        // 7-crimson-harbor-tulip" the 2 fails at "games" and the 7 is reached later. The number is
        // written from its value, not its token, so that "007" and "7" give the same code.
        if (IsWord(tokens[i + 1]) && IsWord(tokens[i + 2]) && IsWord(tokens[i + 3]))
            return QString::number(number) + QLatin1Char('-') + tokens[i + 1] +
                   QLatin1Char('-') + tokens[i + 2] + QLatin1Char('-') + tokens[i + 3];
    }
    // TMatch::Join stops on this, before it gives up a waiting game or begins to connect, so a
    // mistyped code costs the player nothing.
    return std::nullopt;
}

const QStringList& InviteWords() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference; the language sees to it that this happens once, even with several threads.
    static const QStringList words = [] {
        QStringList list;
        for (const std::string_view w : Words) list << QLatin1String(w.data(), qsizetype(w.size()));
        return list;
    }();
    return words;
}
