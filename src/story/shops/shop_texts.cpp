// The keepers' greetings and the other texts of the shops, the inn and the used shop.
#include "story/shops/shop_texts.h"

#include <string_view>

#include "edition.h"
#include "story/game_text.h"

namespace {

// One greeting set as written: four lines, or none for a facility that the set's town lacks.
struct SourceSet {
  const char* lines[GREETING_LINES];
};

constexpr const char* ENGLISH_LINES[SHOP_FACILITIES][2] = {
    {"Welcome! Here is item shop.", "There are many good things."},
    {"Welcome! Here is weapon shop.", "Weapon makes you strong."},
    {"Welcome! Here is inn.", "Make you fill like home."},
    {"Welcome! Here is bar.", "Which liquor would you like?"},
    {"Welcome! Here is used shop.", "Let's do business!"},
};
// The inn's third line names its price, by set.
constexpr const char* ENGLISH_INN_PRICES[SHOP_SETS] = {
    nullptr,
    "The cost will be 100 dinas.",
    "The cost will be 200 dinas.",
    "The cost will be 300 dinas.",
    "The cost will be 400 dinas.",
    "The cost will be 500 dinas.",
    "The cost will be 600 dinas.",
    "The cost will be 700 dinas.",
    "The cost will be 800 dinas.",
    "The cost will be 900 dinas.",
    "The cost will be 1000 dinas.",
    "The cost will be 1100 dinas.",
};

// Names the sets without a greeting; the item and weapon shops greet in every set. The list agrees
// with the {} rows of KOREAN_SETS except at used-shop set 11, which is empty only in that table.
constexpr bool english_set_is_empty(int facility, int set) {
  switch (facility) {
    case FACILITY_INN:
      return set == 0;
    case FACILITY_BAR:
      return set == 4 || set == 8;
    case FACILITY_USED_SHOP:
      return set == 0 || set == 1 || set == 8;
    default:
      return false;
  }
}

// Builds a set from the facility's two fixed lines, a third that varies only for the inn, and a
// blank fourth. Inn set 3 becomes the two welcome lines, "The cost will be 300 dinas." and a
// single space. The price is plain text chosen by the set number, not taken from ShopVisit's
// inn_price, so changing one does not change the other.
constexpr SourceSet english_set(int facility, int set) {
  if (english_set_is_empty(facility, set)) return {};
  const char* third = facility == FACILITY_INN ? ENGLISH_INN_PRICES[set] : " ";
  // The filler is one space, not an empty string, so the unused lines of a present greeting still
  // differ from the lines of an empty set.
  return {{ENGLISH_LINES[facility][0], ENGLISH_LINES[facility][1], third, " "}};
}

// A different greeting per town; the inn names the same prices.
constexpr SourceSet KOREAN_SETS[SHOP_FACILITIES][SHOP_SETS] = {
    {
        {{"어서 오세요!", "이너하임에 잘 오셨습니다!", "저희 집의 물건들은 모두 진품이니",
          "안심하고 사셔도 될겁니다."}},
        {{"아이고..이게 얼마만에 오시는 손님인가...!", "자자.. 망설이지 마시고 원하시는 물건을",
          "골라 보세요...", " "}},
        {{"도구는 매우 중요합니다..", "그 이유는 전투에서 큰 역할을 하니까요..", " ", " "}},
        {{"욕심부리지 마시고 알맞은 수량을 구입", "하는것도 좋은 전략중에 하나입니다..", " ", " "}},
        {{"하하.. 어서오세요.. 여러가지 도구들이", "진열되어 있으니 한 번 골라보세요..", " ", " "}},
        {{"아이고..졸립다.. 그래 무엇을 사시겠소..", " ", " ", " "}},
        {{"다르시안 왕국에 오신걸 환영합니다..", "이곳에는 각지방의 특산품들이 모두 모여", "있습니다..",
          " "}},
        {{"꼭 사라는 말은 않하겠소.. 그대신 꼭", "구입해주시오..", " ", " "}},
        {{"하하.. 이제야 손님다운 손님이 오셨군..", "그래 무얼 찾으시오..?", " ", " "}},
        {{"대회에 참가하는 사람이 도구가 없으면", "그건 말도 안돼는 얘기지요..", " ", " "}},
        {{"북쪽 산악지대를 넘을려면 도구가 꼭 필요", "할겁니다.. 그러니 무얼 망설이겠소..", " ", " "}},
        {{"마지막 마을인만큼 확실하게 도구를 챙겨", "두는게 좋을것입니다..", " ", " "}},
    },
    {
        {{"허허허...! 어서 오세요..!", "요즘같이 험한세상 좋은 무기는 여행객들의", "좋은 벗이 되줄겁니다...",
          "자..! 마음껏 골라 보세요."}},
        {{"하하하... 요즘 같은 세상에도 무기를 사는", "사람들이 있다니... 내가 이맛에 장사를", "한다니까...",
          "자!... 한 번 골라보세요..."}},
        {{"자..! 아까 전투하느라고 무기가 많이 손상", "됐을텐데.. 여기 아주 좋은 무기들이 아주", "많습니다..",
          " "}},
        {{"큰 도시인만큼 무기도 좋은게 많습니다..", "한 번 골라보세요..", " ", " "}},
        {{"자신을 지키는데 필요한것은 오직 무기밖에", "없습니다..", "원하는 무기를 찾아보세요..", " "}},
        {{"요즘 해적들이 자주 출몰한다는데.. 무기가", "필요하실겁니다..", "어떤 무기를 찾으십니까..?", " "}},
        {{"무기 보는 안목은 타고나는것이 아닙니다..", "어디 당신들의 안목을 한 번 볼까요..", " ", " "}},
        {{"흥..! 당신들은 별볼일없는 용병들 같은데..", "한 번 골라보슈..", " ", " "}},
        {{"무기여 잘있거라는 연극을 보셨습니까..", "그곳에 저희 가게가 소개되는데..",
          "그만큼 유명한 무기점이라 이말입니다..", "그러니 망설이지 마시고 골라보세요.."}},
        {{"좋은 무기를 구입하는것이 우승의 지름길", "이라는 말을 당신들도 인정하시겠죠..",
          "비쌀수록 좋은 무기입니다..", " "}},
        {{"무기중에는 자신의 주인을 알아보는", "무기도 있다던데 여기 자신의 주인을",
          "찾는 무기들이 있습니다..", " "}},
        {{"이곳이 대륙의 마지막 무기점입니다..", "그러니 좋은 무기들은 여기 다있습니다..", " ", " "}},
    },
    {
        {},  // 0: empty
        {{"호호호..! 피곤할때는 그저 푹쉬는게", "보약이죠...", "숙박료는 100디나입니다..",
          "최고의 서비스를 약속하죠.."}},
        {{"오..! 정말 피곤해 보이시는 군요..", "당신들에게 편안한 침대가 필요할것", "같습니다..",
          "숙박료는 200디나입니다"}},
        {{"하하..어서오세요..", "저희의 서비스 정신은 왕국에서도", "아주 유명하답니다..",
          "숙박료는 300디나입니다"}},
        {{"어서오세요.. 훌륭하신 선택입니다", "숙박료는 400디나입니다", " ", " "}},
        {{"여행을 떠나기전에 휴식을 취하는건", "당연한 정석이죠..", "숙박료는 500디나입니다", " "}},
        {{"방이 몇개 안남았는데 잘 오셨습니다.", "숙박료는 600디나입니다", " ", " "}},
        {{"당신들 미성년자는 아니겠죠..?", "숙박료는 700디나입니다", " ", " "}},
        {{"보아하니 도적들 같지는 않군요..", "요즘 워낙 도적들이 많아서요..", "숙박료는 800디나입니다", " "}},
        {{"용병대회때문에 방이 꽉 차있습니다..", "헛간이라고 좋으시다면 모르지만..", "숙박료는 900디나입니다",
          " "}},
        {{"어이구..추우시죠..", "뜨끈뜨끈한 방으로 드려야겠군요..", "숙박료는 1000디나입니다", " "}},
        {{"당신들은 아주 먼길을 떠날것처럼", "보이는 군요..", "숙박료는 1100디나입니다", " "}},
    },
    {
        {{"어서 오세요! 이너하임의 주점입니다.", "세상의 술들은 인간을 취하게 만들지만",
          "마법 세계의 술들은 인간을 위험으로", "부터 구해줄수가 있지요."}},
        {{"하하하! 어서오세요...", "세상이 아무리 힘들어도 술은 마시게", "되어 있습니다..", " "}},
        {{"오..우리마을의 영웅들이시군요..", "제가 특별히 싸게 드리겠습니다..", " ", " "}},
        {{"어서오세요.. 여행에 술은 필수죠..", "왜냐고요.. HP와 MP를 모두 채워주니까", "그렇죠..", " "}},
        {},  // 4: empty
        {{"어서오세요.. 레벤스.. 주점입니다..", "배를 타실려면 럼주를 구입하시는게", "좋을겁니다..", " "}},
        {{"어서오세요..정말 멋있는 분들이군요.", " ", " ", " "}},
        {{"자자.. 다른데 돈쓰시지 마시고 여기서", "쓰세요.. 절대 후회 않할겁니다..", " ", " "}},
        {},  // 8: empty
        {{"용병들은 술을 매우 좋아하죠..", "그래서 대회가 열릴때면 장사가 아주", "잘된답니다..", " "}},
        {{"어서 오세요! 가레스 주점입니다.", "이곳의 보드카는 아주 유명하답니다..", " ", " "}},
        {{"어서 오세요! 베르힘 주점입니다.", "데킬라는 우리마을의 대표적인 술입니다", " ", " "}},
    },
    {
        {},  // 0: empty
        {},  // 1: empty
        {{"어차피 장사는 흥정에 있는것..!", "좋은 물건이 있으면 잘 치뤄주겠소..", " ", " "}},
        {{"어디.. 물건 한 번 봅시다..", "나한테 사기치는건 아니겠지..", " ", " "}},
        {{"돈이 궁할땐 물건이라도 팔아야지", "어쩌겠소..", "자.. 거래를 시작해봅시다..", " "}},
        {{"요즘은 불경기라 높은값은 장담을", "못하지만 혹시 아시오.. 내가 미친척", "하고 좋은값을 쳐줄지..",
          " "}},
        {{"내가 비록 중고점을 하곤 있지만", "물건 보는 안목은 보통이 아니란걸", "보여주겠소..", " "}},
        {{"당신들은 아주 불쌍해 보이는군..", "내가 당신들을 불쌍히 여겨 좋은",
          "가격을 쳐줄테니 팔 물건을 내놓아", "보시오.."}},
        {},  // 8: empty
        {{"여기는 물건이 넘치는곳이니 좋은", "가격은 기대하지 마시오..", " ", " "}},
        {{"어디 당신들이 팔물건이 얼마나", "가치가 있는지 한 번 봅시다..", " ", " "}},
        {},  // 11: empty
    },
};

using GreetingTable = GreetingLine[SHOP_FACILITIES][SHOP_SETS][GREETING_LINES];

// A function cannot return a bare array, so build_greetings hands the table back inside this
// struct.
struct Greetings {
  GreetingTable lines{};
};

// Fills the whole table during compilation, so no text is converted at start-up. Because it is
// consteval, a write past the 96 bytes of a line would stop the build instead of spilling into the
// next line.
consteval Greetings build_greetings() {
  Greetings g;
  for (int f = 0; f < SHOP_FACILITIES; ++f)
    for (int s = 0; s < SHOP_SETS; ++s) {
      const SourceSet source = kKoreanEdition ? KOREAN_SETS[f][s] : english_set(f, s);
      for (int l = 0; l < GREETING_LINES; ++l)
        copy_game_text(g.lines[f][s][l].bytes, source.lines[l] != nullptr ? source.lines[l] : "");
    }
  return g;
}

constexpr Greetings GREETINGS = build_greetings();

// The Korean texts; the English edition carries three of the item lines in Korean as well.
constexpr auto KO_BUY = game_text(" 구 입 한 다 ");
// These must stay named objects with static storage, because KOREAN_WORDS keeps only pointers to
// their bytes.
constexpr auto KO_STAY = game_text(" 숙 박 한 다 ");
constexpr auto KO_SELL = game_text(" 판 매 하 다 ");
constexpr auto KO_ITEM = game_text(" 도       구 ");
constexpr auto KO_EQUIP = game_text(" 장       비 ");
constexpr auto KO_EXIT = game_text(" 나   간  다 ");
// The %d and %s in these formats must agree with the English ones in number, order and type,
// because callers reach either edition through the same ShopWords field.
constexpr auto KO_MONEY = game_text("%d디나");
constexpr auto KO_BUY_NAME = game_text("그것은 %s 입니다.");
constexpr auto KO_SELL_NAME = game_text("그것은 %s 이군요.");
constexpr auto KO_PRICE = game_text("가격은 %d디나 되겠습니다.");
constexpr auto KO_BUY_QUESTION = game_text("구입하시겠습니까?");
constexpr auto KO_NO_MONEY = game_text("돈이 모자랍니다.");
constexpr auto KO_THANKS = game_text("감사합니다. 편히 쉬세요..");
constexpr auto KO_SELL_OFFER = game_text("그거라면 %d디나에 사줄수 있지.");
constexpr auto KO_SELL_QUESTION = game_text("파시겠습니까?");
constexpr auto KO_NO_ITEMS = game_text("아이템이 하나도 없습니다.");
constexpr auto KO_NO_EQUIPMENT = game_text("장비가 하나도 없습니다.");

constexpr auto CURE_POISON = game_text("독을 치료해주죠.");
constexpr auto CURE_AND_HEAL = game_text("독치료와 HP를 %d 회복시켜 주죠.");
constexpr auto REVIVE = game_text("기절을 치유,HP를 %d 회복시켜 주죠.");
constexpr auto KO_HEAL_HP = game_text("HP를 %d 회복시켜 주죠.");
constexpr auto KO_HEAL_HP_MP = game_text("HP와 MP를 각각 %d,%d 회복시켜 주죠.");
constexpr auto KO_HEAL_MP = game_text("MP를 %d 회복시켜 주죠.");

constexpr auto KO_RAISE_AP = game_text("AP를 %d 증가시켜 주죠.");
// This line speaks of HP recovery on use as well but has a number only for AP, so it takes one
// value, as the line of kind 0 does.
constexpr auto KO_RAISE_AP_PLAIN = game_text("사용시 HP회복과 AP를 %d 증가시켜 주죠.");
constexpr auto KO_RAISE_AP_MA = game_text("AP와 MA를 각각 %d,%d 증가시켜 주죠.");
constexpr auto KO_RAISE_DP = game_text("DP를 %d 증가시켜 주죠.");
constexpr auto KO_RAISE_DP_MD = game_text("DP와 MD를 각각 %d,%d 증가시켜 주죠.");
constexpr auto KO_RAISE_MA = game_text("MA를 %d 증가시켜 주죠.");
constexpr auto KO_RAISE_MA_MD = game_text("MA와 MD를 각각 %d,%d 증가시켜 주죠.");
constexpr auto KO_RAISE_MD = game_text("MD를 %d 증가시켜 주죠.");

// The strings are matched to ShopWords by position, so a new field needs its text at the same
// place in both tables. All fields have the same type, so two swapped entries would still compile.
// Labels carry their own padding; the normal and pressed BUY labels differ only in trailing
// spaces.
constexpr ShopWords ENGLISH_WORDS = {
    "   B U Y  ",
    "   B U Y ",
    "  S T A Y ",
    "  S E L L ",
    "  I T E M ",
    "  E Q U I P ",
    "  E X I T   ",
    "  E X I T ",
    "%d DINA",
    "That is %s.",
    "That is %s.",
    "The cost will be %d dina.",
    "The cost will be %d dinas.",
    "Are you going to buy?",
    "You don't have enough money!",
    "Thanks. Have a nice day...",
    "I can buy %d dina such a thing.",
    "Are you going to sell?",
    "You don't have any item!",
    "You have no equipment!",
};

// The repeated entries fill pairs of fields that share one Korean wording: BUY normal and pressed,
// the two EXIT labels, and the shop and bar price formats. English has two different strings for
// each pair.
constexpr ShopWords KOREAN_WORDS = {
    KO_BUY,      KO_BUY,    KO_STAY,       KO_SELL,          KO_ITEM,     KO_EQUIP,        KO_EXIT,
    KO_EXIT,     KO_MONEY,  KO_BUY_NAME,   KO_SELL_NAME,     KO_PRICE,    KO_PRICE,        KO_BUY_QUESTION,
    KO_NO_MONEY, KO_THANKS, KO_SELL_OFFER, KO_SELL_QUESTION, KO_NO_ITEMS, KO_NO_EQUIPMENT,
};

}  // namespace

// Exposes the table by reference, without a second copy. Indexing it directly has no range check,
// unlike a call to shop_greeting.
const GreetingLine (&shop_greetings)[SHOP_FACILITIES][SHOP_SETS][GREETING_LINES] = GREETINGS.lines;

const ShopWords shop_words = kKoreanEdition ? KOREAN_WORDS : ENGLISH_WORDS;

const char* shop_greeting(int facility, int set, int line) {
  if (facility < 0 || facility >= SHOP_FACILITIES || set < 0 || set >= SHOP_SETS || line < 0 ||
      line >= GREETING_LINES)
    return "";
  return GREETINGS.lines[facility][set][line].bytes;
}

// The caller must supply as many numbers as the chosen line uses: none for kind 2, two for kind 1,
// one for kinds 0, 3, 4 and 5. In English, kind 1 with 50 and 20 reads "Be increased HP to 50 and
// MP to 20."
const char* shop_item_effect_format(uint8_t kind) {
  switch (kind) {
    case 0:
      return kKoreanEdition ? KO_HEAL_HP.bytes : "Be increased HP to %d.";
    case 1:
      return kKoreanEdition ? KO_HEAL_HP_MP.bytes : "Be increased HP to %d and MP to %d.";
    case 2:
      // There is no edition test here or in the next two cases, so both editions return the same
      // bytes.
      return CURE_POISON;
    case 3:
      return CURE_AND_HEAL;
    case 4:
      return REVIVE;
    case 5:
      return kKoreanEdition ? KO_HEAL_MP.bytes : "Be increased MP to %d.";
    // Null is not a printable format, so a caller has to test for it before formatting.
    default:
      return nullptr;
  }
}

// Kinds 2, 6 and 8 take two numbers, the other kinds with a line take one. In English, kind 6 with
// 12 and 5 reads "Be increased DP to 12 and MD to 5.", so the DP value has to come first.
const char* shop_equipment_effect_format(uint8_t kind) {
  switch (kind) {
    case 0:
      return kKoreanEdition ? KO_RAISE_AP.bytes : "Be increased AP to %d.";
    case 1:
      return kKoreanEdition ? KO_RAISE_AP_PLAIN.bytes : "Be increased AP to %d.";
    case 2:
      return kKoreanEdition ? KO_RAISE_AP_MA.bytes : "Be increased AP to %d. and MA to %d";
    // Kinds 3 to 5 share a single DP line, so the text alone does not tell which of them a piece
    // is.
    case 3:
    case 4:
    case 5:
      return kKoreanEdition ? KO_RAISE_DP.bytes : "Be increased DP to %d.";
    case 6:
      return kKoreanEdition ? KO_RAISE_DP_MD.bytes : "Be increased DP to %d and MD to %d.";
    case 7:
      return kKoreanEdition ? KO_RAISE_MA.bytes : "Be increased MA to %d.";
    case 8:
      return kKoreanEdition ? KO_RAISE_MA_MD.bytes : "Be increased MA to %d and MD to %d.";
    case 9:
      return kKoreanEdition ? KO_RAISE_MD.bytes : "Be increased MD to %d.";
    default:
      return nullptr;
  }
}
