/*
 * Checks the catalogues of localised texts and images, first against small bundles written by the
 * tests and then against the bundle the build produces. LocalizationTest points the kit at a
 * temporary folder, where each test writes the string table or image headers it needs;
 * KitBundleTest lets the normal lookup find the real bundle and compares its contents with the two
 * lists below. Texts, bundle and images are cached for the whole process, so both fixtures reset
 * that state before and after each test. The lists serve both halves, and a new text or image must
 * be added there as well as to the bundle.
 */
#include <gtest/gtest.h>

#include <tessaline/ZembrioPayLogger.hpp>

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/Image.hpp>

#include "ui/generated/Asset.hpp"
#include "ui/generated/Localization.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tessaline::Asset;
using tessaline::ImageAsset;
using tessaline::Localization;
using tessaline::platform::Bundle;

// Pairs an accessor with its table key. The accessor is stored as a function pointer, so building
// the list reads no text and the caches stay empty until a test calls it. Keys are compared letter
// for letter with the table, so unusual spellings such as SIGNUP_PRIMARY_BUTON_SUCCESS must be the
// same in both.
struct StaticText {
    const std::string& (*read)();
    const char* key;
};

// Every static text of the catalogue with the key it reads.
const std::vector<StaticText> staticTexts = {
    {&Localization::addCardBody, "ADD_CARD_BODY"},
    {&Localization::ok, "OK"},
    {&Localization::deeviceTrustPrimaryButtonLoading, "DEEVICE_TRUST_PRIMARY_BUTTON_LOADING"},
    {&Localization::paymentViewButtonZembrioTitle, "PAYMENT_VIEW_BUTTON_ZEMBRIO_TITLE"},
    {&Localization::errorGeneric, "ERROR_GENERIC"},
    {&Localization::errorHttpTimeout, "ERROR_HTTP_TIMEOUT"},
    {&Localization::errorHttpNoInternetConnection, "ERROR_HTTP_NO_INTERNET_CONNECTION"},
    {&Localization::errorHttpNetworkConnectionLost, "ERROR_HTTP_NETWORK_CONNECTION_LOST"},
    {&Localization::errorMissingPayload, "ERROR_MISSING_PAYLOAD"},
    {&Localization::errorMissingParameter, "ERROR_MISSING_PARAMETER"},
    {&Localization::errorPasswordsDontMatch, "ERROR_PASSWORDS_DONT_MATCH"},
    {&Localization::errorNoStepFound, "ERROR_NO_STEP_FOUND"},
    {&Localization::cancelTitle, "CANCEL_TITLE"},
    {&Localization::cancelBody, "CANCEL_BODY"},
    {&Localization::cancelPrimaryButtonTitle, "CANCEL_PRIMARY_BUTTON_TITLE"},
    {&Localization::cancelSecondaryButtonTitle, "CANCEL_SECONDARY_BUTTON_TITLE"},
    {&Localization::infoDisplayerModalTitle, "INFO_DISPLAYER_MODAL_TITLE"},
    {&Localization::infoDisplayerModalBody, "INFO_DISPLAYER_MODAL_BODY"},
    {&Localization::infoDisplayerModalPrimaryButtonTitle,
     "INFO_DISPLAYER_MODAL_PRIMARY_BUTTON_TITLE"},
    {&Localization::infoDisplayerModalSecondaryButtonTitle,
     "INFO_DISPLAYER_MODAL_SECONDARY_BUTTON_TITLE"},
    {&Localization::terms, "TERMS"},
    {&Localization::privacyPolicy, "PRIVACY_POLICY"},
    {&Localization::welcomeBody, "WELCOME_BODY"},
    {&Localization::welcomePrimaryButtonTitle, "WELCOME_PRIMARY_BUTTON_TITLE"},
    {&Localization::welcomeSecondaryButtonTitle, "WELCOME_SECONDARY_BUTTON_TITLE"},
    {&Localization::initialLoadingDeviceTrustedBody, "INITIAL_LOADING_DEVICE_TRUSTED_BODY"},
    {&Localization::paymentViewLoading, "PAYMENT_VIEW_LOADING"},
    {&Localization::paymentViewTryAgain, "PAYMENT_VIEW_TRY_AGAIN"},
    {&Localization::emptyStateTitle, "EMPTY_STATE_TITLE"},
    {&Localization::emptyStateDefaultButton, "EMPTY_STATE_DEFAULT_BUTTON"},
    {&Localization::hiddenTextInputShow, "HIDDEN_TEXT_INPUT_SHOW"},
    {&Localization::hiddenTextInputHide, "HIDDEN_TEXT_INPUT_HIDE"},
    {&Localization::welcomeBackTitle, "WELCOME_BACK_TITLE"},
    {&Localization::welcomeBackBody, "WELCOME_BACK_BODY"},
    {&Localization::anotherAccountSecondaryButtonTitle, "ANOTHER_ACCOUNT_SECONDARY_BUTTON_TITLE"},
    {&Localization::signinTitle, "SIGNIN_TITLE"},
    {&Localization::signinBody, "SIGNIN_BODY"},
    {&Localization::signinPrimaryButtonTitle, "SIGNIN_PRIMARY_BUTTON_TITLE"},
    {&Localization::signinPrimaryButtonLoading, "SIGNIN_PRIMARY_BUTTON_LOADING"},
    {&Localization::signinPrimaryButtonSuccess, "SIGNIN_PRIMARY_BUTTON_SUCCESS"},
    {&Localization::signupTitle, "SIGNUP_TITLE"},
    {&Localization::signupBody, "SIGNUP_BODY"},
    {&Localization::signupPrimaryButtonTitle, "SIGNUP_PRIMARY_BUTTON_TITLE"},
    {&Localization::signupPrimaryButtonLoading, "SIGNUP_PRIMARY_BUTTON_LOADING"},
    {&Localization::signupPrimaryButonSuccess, "SIGNUP_PRIMARY_BUTON_SUCCESS"},
    {&Localization::inputPhoneDdiValue, "INPUT_PHONE_DDI_VALUE"},
    {&Localization::inputPhonePlaceholder, "INPUT_PHONE_PLACEHOLDER"},
    {&Localization::codeValidationTitle, "CODE_VALIDATION_TITLE"},
    {&Localization::codeValidationBody, "CODE_VALIDATION_BODY"},
    {&Localization::codeValidationPrimaryButtonTitle, "CODE_VALIDATION_PRIMARY_BUTTON_TITLE"},
    {&Localization::codeValidationPrimaryButtonLoading, "CODE_VALIDATION_PRIMARY_BUTTON_LOADING"},
    {&Localization::codeValidationPrimaryButtonSuccess, "CODE_VALIDATION_PRIMARY_BUTTON_SUCCESS"},
    {&Localization::codeValidationSecondaryButtonTitle, "CODE_VALIDATION_SECONDARY_BUTTON_TITLE"},
    {&Localization::codeValidationSecondaryButtonLoading,
     "CODE_VALIDATION_SECONDARY_BUTTON_LOADING"},
    {&Localization::codeValidationSecondaryButtonSuccess,
     "CODE_VALIDATION_SECONDARY_BUTTON_SUCCESS"},
    {&Localization::codeVerificationPrimaryButtonTitle, "CODE_VERIFICATION_PRIMARY_BUTTON_TITLE"},
    {&Localization::codeVerificationPrimaryButtonLoading,
     "CODE_VERIFICATION_PRIMARY_BUTTON_LOADING"},
    {&Localization::codeVerificationPrimaryButtonSuccess,
     "CODE_VERIFICATION_PRIMARY_BUTTON_SUCCESS"},
    {&Localization::codeVerificationSecondaryButtonTitle,
     "CODE_VERIFICATION_SECONDARY_BUTTON_TITLE"},
    {&Localization::codeResendCodeTitle, "CODE_RESEND_CODE_TITLE"},
    {&Localization::codeResendCodeBodyInit, "CODE_RESEND_CODE_BODY_INIT"},
    {&Localization::codeResendCodeBodyFinish, "CODE_RESEND_CODE_BODY_FINISH"},
    {&Localization::codeResendPrimaryButtonTitle, "CODE_RESEND_PRIMARY_BUTTON_TITLE"},
    {&Localization::codeResendSecondaryButtonTitle, "CODE_RESEND_SECONDARY_BUTTON_TITLE"},
    {&Localization::profilePasswordTitle, "PROFILE_PASSWORD_TITLE"},
    {&Localization::profilePasswordBody, "PROFILE_PASSWORD_BODY"},
    {&Localization::passwordHint, "PASSWORD_HINT"},
    {&Localization::passwordConfirmationHint, "PASSWORD_CONFIRMATION_HINT"},
    {&Localization::passwordPrimaryButtonTitle, "PASSWORD_PRIMARY_BUTTON_TITLE"},
    {&Localization::passwordPrimaryButtonLoading, "PASSWORD_PRIMARY_BUTTON_LOADING"},
    {&Localization::passwordPrimaryButtonSuccess, "PASSWORD_PRIMARY_BUTTON_SUCCESS"},
    {&Localization::retrievePasswordInputPasswordBody, "RETRIEVE_PASSWORD_INPUT_PASSWORD_BODY"},
    {&Localization::retrievePasswordTitle, "RETRIEVE_PASSWORD_TITLE"},
    {&Localization::retrievePasswordInputVerificationBody,
     "RETRIEVE_PASSWORD_INPUT_VERIFICATION_BODY"},
    {&Localization::retrievePasswordInputVerificationPrimaryButtonTitle,
     "RETRIEVE_PASSWORD_INPUT_VERIFICATION_PRIMARY_BUTTON_TITLE"},
    {&Localization::retrievePasswordInputVerificationPrimaryButtonLoading,
     "RETRIEVE_PASSWORD_INPUT_VERIFICATION_PRIMARY_BUTTON_LOADING"},
    {&Localization::retrievePasswordInputVerificationPrimaryButtonSuccess,
     "RETRIEVE_PASSWORD_INPUT_VERIFICATION_PRIMARY_BUTTON_SUCCESS"},
    {&Localization::retrievePasswordInputCodeBody, "RETRIEVE_PASSWORD_INPUT_CODE_BODY"},
    {&Localization::deviceTrustTitle, "DEVICE_TRUST_TITLE"},
    {&Localization::deviceTrustBody, "DEVICE_TRUST_BODY"},
    {&Localization::deviceTrustPrimaryButtonTitle, "DEVICE_TRUST_PRIMARY_BUTTON_TITLE"},
    {&Localization::deviceTrustPrimaryButtonSuccess, "DEVICE_TRUST_PRIMARY_BUTTON_SUCCESS"},
    {&Localization::deviceTrustSecondaryButtonTitle, "DEVICE_TRUST_SECONDARY_BUTTON_TITLE"},
    {&Localization::deviceTrustSecondaryButtonLoading, "DEVICE_TRUST_SECONDARY_BUTTON_LOADING"},
    {&Localization::deviceTrustSecondaryButtonSuccess, "DEVICE_TRUST_SECONDARY_BUTTON_SUCCESS"},
    {&Localization::profileTitle, "PROFILE_TITLE"},
    {&Localization::profileBody, "PROFILE_BODY"},
    {&Localization::profileNameInputTitle, "PROFILE_NAME_INPUT_TITLE"},
    {&Localization::profileNameInputPlaceholder, "PROFILE_NAME_INPUT_PLACEHOLDER"},
    {&Localization::profileEmailInputTitle, "PROFILE_EMAIL_INPUT_TITLE"},
    {&Localization::profileEmailInputPlaceholder, "PROFILE_EMAIL_INPUT_PLACEHOLDER"},
    {&Localization::profileCpfInputTitle, "PROFILE_CPF_INPUT_TITLE"},
    {&Localization::profileCpfInputPlaceholder, "PROFILE_CPF_INPUT_PLACEHOLDER"},
    {&Localization::profileCpfInputDetail, "PROFILE_CPF_INPUT_DETAIL"},
    {&Localization::profilePrimaryButtonTitle, "PROFILE_PRIMARY_BUTTON_TITLE"},
    {&Localization::profilePrimaryButtonLoading, "PROFILE_PRIMARY_BUTTON_LOADING"},
    {&Localization::profilePrimaryButtonSuccess, "PROFILE_PRIMARY_BUTTON_SUCCESS"},
    {&Localization::finalizePrimaryButtonTitle, "FINALIZE_PRIMARY_BUTTON_TITLE"},
    {&Localization::finalizePrimaryButtonLoading, "FINALIZE_PRIMARY_BUTTON_LOADING"},
    {&Localization::finalizeUserHeaderDetailButton, "FINALIZE_USER_HEADER_DETAIL_BUTTON"},
    {&Localization::finalizeOrderCellDetails, "FINALIZE_ORDER_CELL_DETAILS"},
    {&Localization::finalizeOrderCellTotalAmount, "FINALIZE_ORDER_CELL_TOTAL_AMOUNT"},
    {&Localization::finalizeCardCellButton, "FINALIZE_CARD_CELL_BUTTON"},
    {&Localization::finalizeInstallmentCellHeader, "FINALIZE_INSTALLMENT_CELL_HEADER"},
    {&Localization::finalizeInstalmentCellDefault, "FINALIZE_INSTALMENT_CELL_DEFAULT"},
    {&Localization::finalizeGenericError, "FINALIZE_GENERIC_ERROR"},
    {&Localization::emptyStateDefaultMessage, "EMPTY_STATE_DEFAULT_MESSAGE"},
    {&Localization::finalizeLogoutTitle, "FINALIZE_LOGOUT_TITLE"},
    {&Localization::finalizeLogoutBody, "FINALIZE_LOGOUT_BODY"},
    {&Localization::finalizeLogoutPrimaryButtonTitle, "FINALIZE_LOGOUT_PRIMARY_BUTTON_TITLE"},
    {&Localization::finalizeLogoutSecondaryButtonTitle, "FINALIZE_LOGOUT_SECONDARY_BUTTON_TITLE"},
    {&Localization::finalizeConfirmationTitle, "FINALIZE_CONFIRMATION_TITLE"},
    {&Localization::finalizeConfirmationBody, "FINALIZE_CONFIRMATION_BODY"},
    {&Localization::finalizeConfirmationPrimaryButtonTitle,
     "FINALIZE_CONFIRMATION_PRIMARY_BUTTON_TITLE"},
    {&Localization::finalizeConfirmationPrimaryButtonLoading,
     "FINALIZE_CONFIRMATION_PRIMARY_BUTTON_LOADING"},
    {&Localization::finalizeConfirmationPrimaryButtonSuccess,
     "FINALIZE_CONFIRMATION_PRIMARY_BUTTON_SUCCESS"},
    {&Localization::finalizeConfirmationSecondaryButtonTitle,
     "FINALIZE_CONFIRMATION_SECONDARY_BUTTON_TITLE"},
    {&Localization::finalizeConfirmationSecondaryButtonLoading,
     "FINALIZE_CONFIRMATION_SECONDARY_BUTTON_LOADING"},
    {&Localization::finalizeConfirmationSecondaryButtonSuccess,
     "FINALIZE_CONFIRMATION_SECONDARY_BUTTON_SUCCESS"},
    {&Localization::oneClickCancelButtonTitle, "ONE_CLICK_CANCEL_BUTTON_TITLE"},
    {&Localization::oneClickSuccessMessage, "ONE_CLICK_SUCCESS_MESSAGE"},
    {&Localization::installmentListTitle, "INSTALLMENT_LIST_TITLE"},
    {&Localization::listCardsTitle, "LIST_CARDS_TITLE"},
    {&Localization::listCardsBody, "LIST_CARDS_BODY"},
    {&Localization::listCardsSecondaryButtonTitle, "LIST_CARDS_SECONDARY_BUTTON_TITLE"},
    {&Localization::cardViewAddCard, "CARD_VIEW_ADD_CARD"},
    {&Localization::cardViewNoCardAvailable, "CARD_VIEW_NO_CARD_AVAILABLE"},
    {&Localization::addCardTitle, "ADD_CARD_TITLE"},
    {&Localization::insertionAddCardTitle, "INSERTION_ADD_CARD_TITLE"},
    {&Localization::insertionAddCardBody, "INSERTION_ADD_CARD_BODY"},
    {&Localization::addCardNumberInputTitle, "ADD_CARD_NUMBER_INPUT_TITLE"},
    {&Localization::addCardNumberInputPlaceholder, "ADD_CARD_NUMBER_INPUT_PLACEHOLDER"},
    {&Localization::addCardNameInputTitle, "ADD_CARD_NAME_INPUT_TITLE"},
    {&Localization::addCardNameInputPlaceholder, "ADD_CARD_NAME_INPUT_PLACEHOLDER"},
    {&Localization::addCardExpirationDateInputTitle, "ADD_CARD_EXPIRATION_DATE_INPUT_TITLE"},
    {&Localization::addCardExpirationDateInputPlaceholder,
     "ADD_CARD_EXPIRATION_DATE_INPUT_PLACEHOLDER"},
    {&Localization::addCardCvvInputTitle, "ADD_CARD_CVV_INPUT_TITLE"},
    {&Localization::addCardCvvInputPlaceholder, "ADD_CARD_CVV_INPUT_PLACEHOLDER"},
    {&Localization::addCardPrimaryButtonTitle, "ADD_CARD_PRIMARY_BUTTON_TITLE"},
    {&Localization::addCardPrimaryButtonLoading, "ADD_CARD_PRIMARY_BUTTON_LOADING"},
    {&Localization::addCardPrimaryButtonSuccess, "ADD_CARD_PRIMARY_BUTTON_SUCCESS"},
};

// Holds the asset's address and not a copy, so building this list at start-up does not depend on
// the assets having been initialised already.
struct NamedImage {
    const ImageAsset* asset;
    const char* name;
};

// Every image of the catalogue with the name it loads.
const std::vector<NamedImage> images = {
    {&Asset::arrow1click, "arrow1click"},
    {&Asset::bgNavbar, "bgNavbar"},
    {&Asset::cartaoBandeiraAmericanexpress, "cartaoBandeiraAmericanexpress"},
    {&Asset::cartaoBandeiraDiners, "cartaoBandeiraDiners"},
    {&Asset::cartaoBandeiraElo, "cartaoBandeiraElo"},
    {&Asset::cartaoBandeiraHipercard, "cartaoBandeiraHipercard"},
    {&Asset::cartaoBandeiraMastercard, "cartaoBandeiraMastercard"},
    {&Asset::cartaoBandeiraVisa, "cartaoBandeiraVisa"},
    {&Asset::cartaoSemBandeira, "cartaoSemBandeira"},
    {&Asset::checkboxActived, "checkboxActived"},
    {&Asset::checkboxInactive, "checkboxInactive"},
    {&Asset::errorButton, "errorButton"},
    {&Asset::icoArrowBack, "icoArrowBack"},
    {&Asset::icoArrowRight, "icoArrowRight"},
    {&Asset::icoButtonLoading, "icoButtonLoading"},
    {&Asset::icoButtonSuccess, "icoButtonSuccess"},
    {&Asset::icoCheck, "icoCheck"},
    {&Asset::icoClose, "icoClose"},
    {&Asset::icoContaNaoVerificada, "icoContaNaoVerificada"},
    {&Asset::icoDispositivoSeguro, "icoDispositivoSeguro"},
    {&Asset::icoDispositivoSeguroContectado, "icoDispositivoSeguroContectado"},
    {&Asset::icoDuvidas, "icoDuvidas"},
    {&Asset::icoEmptyCard, "icoEmptyCard"},
    {&Asset::icoError, "icoError"},
    {&Asset::icoInfo, "icoInfo"},
    {&Asset::icoInfoActivated, "icoInfoActivated"},
    {&Asset::icoInfoNavbar, "icoInfoNavbar"},
    {&Asset::icoKeyboardDone, "ico_keyboard_done"},
    {&Asset::icoKeyboardDoneDisabled, "ico_keyboard_done_disabled"},
    {&Asset::icoLoading, "ico_loading"},
    {&Asset::icoNaoCarregou, "icoNaoCarregou"},
    {&Asset::icoNaoRecebiCodigo, "icoNaoRecebiCodigo"},
    {&Asset::iconKeyboardBack, "icon_keyboard_back"},
    {&Asset::icoReload, "icoReload"},
    {&Asset::icoSair, "icoSair"},
    {&Asset::icoSucess, "ico_sucess"},
    {&Asset::imgOnboarding, "imgOnboarding"},
    {&Asset::logoZembrio, "logoZembrio"},
    {&Asset::tagExpirado, "tagExpirado"},
    {&Asset::whiteCartaoBandeiraAmericanexpress, "whiteCartaoBandeiraAmericanexpress"},
    {&Asset::whiteCartaoBandeiraDiners, "whiteCartaoBandeiraDiners"},
    {&Asset::whiteCartaoBandeiraElo, "whiteCartaoBandeiraElo"},
    {&Asset::whiteCartaoBandeiraHipercard, "whiteCartaoBandeiraHipercard"},
    {&Asset::whiteCartaoBandeiraMastercard, "whiteCartaoBandeiraMastercard"},
    {&Asset::whiteCartaoBandeiraVisa, "whiteCartaoBandeiraVisa"},
    {&Asset::zembrioButton, "zembrioButton"},
};

// The UTF-16 length of UTF-8 text, as the screens count positions.
std::size_t utf16Length(std::string_view text) {
    // Counts from the lead byte of each character: continuation bytes (10xxxxxx) add nothing, a
    // four-byte lead (11110xxx) adds 2 for its surrogate pair, and other leads add 1. "Olá" is
    // four bytes but three units, and an emoji of four bytes is two units. The text must be
    // well-formed UTF-8; empty text gives 0.
    std::size_t units = 0;
    for (unsigned char c : text)
        units += (c & 0xC0) != 0x80 ? ((c & 0xF8) == 0xF0 ? 2 : 1) : 0;
    return units;
}

// A kit bundle of our own, so each test writes the table it needs.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so the pattern
        // has to be a modifiable string, and only afterwards does it hold the real path.
        std::string pattern = (fs::temp_directory_path() / "tessaline-l10n-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The path is set before any text is read, and the texts kept by earlier tests are
        // dropped, so the first read in a test comes from this folder.
        Bundle::setKitPath(root_);
        Localization::resetForTesting();
    }
    // Undoes the process-wide changes so that later tests see neither this folder nor anything
    // loaded from it, then deletes the folder with all that the test wrote.
    void TearDown() override {
        Localization::resetForTesting();
        tessaline::platform::TestHooks::resetBundle();
        tessaline::platform::TestHooks::clearImageCache();
        fs::remove_all(root_);
    }
    // Replaces the whole table on each call, since opening the stream truncates the file. The
    // stream is a temporary that closes at the end of the statement, so the text is on disk before
    // the caller reads it.
    void writeTable(const std::string& text) {
        fs::create_directories(root_ / "pt-BR.lproj");
        std::ofstream(root_ / "pt-BR.lproj" / "Localizable.strings") << text;
    }
    // Just the PNG signature and header: the platform reads no further.
    void writeImage(const std::string& name, std::uint32_t width, std::uint32_t height) {
        fs::create_directories(root_ / "images");
        std::string png = "\x89PNG\r\n\x1a\n";
        // Appends a 32-bit number with the highest byte first, as PNG requires: 48 becomes the
        // bytes 00 00 00 30 in hexadecimal.
        auto word = [&png](std::uint32_t value) {
            for (int shift = 24; shift >= 0; shift -= 8)
                png += static_cast<char>((value >> shift) & 0xFF);
        };
        // The length of the header chunk's data: 4 bytes of width, 4 of height and the 5 bytes
        // appended below.
        word(13);
        png += "IHDR";
        word(width);
        word(height);
        // Bit depth 8 and colour type 6 (RGBA), then compression, filter and interlace methods of
        // 0. The explicit length is needed because a plain C string would end at the first zero
        // byte.
        png += std::string("\x08\x06\x00\x00\x00", 5);
        // Fills the place of the chunk's checksum with zero and computes nothing, so these files
        // suit only a reader that stops at the dimensions.
        word(0);
        std::ofstream(root_ / "images" / (name + ".png"), std::ios::binary) << png;
    }

    // The kit folder of the current test, with the table under pt-BR.lproj and the pictures under
    // images.
    fs::path root_;
};

TEST_F(LocalizationTest, EachMemberReadsItsOwnKey) {
    // Each value is the key with "t:" in front. A missing key reads as the key itself, so without
    // the prefix a failed lookup would look just like a successful one.
    std::string table;
    for (const auto& text : staticTexts)
        table += std::string("\"") + text.key + "\" = \"t:" + text.key + "\";\n";
    writeTable(table);
    // Reading back every entry catches an accessor wired to another's key, because no two keys
    // share a value.
    for (const auto& text : staticTexts)
        EXPECT_EQ(text.read(), std::string("t:") + text.key);
}

TEST_F(LocalizationTest, AMissingKeyReadsAsTheKey) {
    // The table has one key, so the same test sees a hit and two misses. For a text with arguments
    // the miss returns the bare key, and the arguments do not appear.
    writeTable("\"OK\" = \"Certo\";\n");
    EXPECT_EQ(Localization::addCardBody(), "ADD_CARD_BODY");
    EXPECT_EQ(Localization::ok(), "Certo");
    EXPECT_EQ(Localization::profileTermsText("Termos", "Privacidade"), "PROFILE_TERMS_TEXT");
}

TEST_F(LocalizationTest, NoTableReadsEveryKeyAsItself) {
    // No table is written here, so even the file is absent; texts with and without arguments both
    // fall back to their keys.
    EXPECT_EQ(Localization::signupPrimaryButonSuccess(), "SIGNUP_PRIMARY_BUTON_SUCCESS");
    EXPECT_EQ(Localization::cardViewNumber("1234"), "CARD_VIEW_NUMBER");
}

TEST_F(LocalizationTest, ADoubledPercentSignReadsAsOne) {
    // The raw string needs the ~ delimiter because the table itself contains a closing parenthesis
    // followed by a quote, which would end a plain R"( literal early. One key is read without
    // arguments and the other with one, so both ways of reading must turn %% into %.
    writeTable(R"~("OK" = "100%% seguro"; "CARD_VIEW_NUMBER" = "%@ (50%%)";)~");
    EXPECT_EQ(Localization::ok(), "100% seguro");
    EXPECT_EQ(Localization::cardViewNumber("1234"), "1234 (50%)");
}

TEST_F(LocalizationTest, TheFirstReadIsKeptWhileFunctionsFollowTheTable) {
    writeTable(R"("OK" = "Certo"; "FINALIZE_USER_HEADER_TITLE" = "Olá, %@!";)");
    // Bound as a reference and not copied, so its address can be compared after the table has
    // changed.
    const std::string& first = Localization::ok();
    EXPECT_EQ(first, "Certo");
    EXPECT_EQ(Localization::finalizeUserHeaderTitle("Ana"), "Olá, Ana!");

    // Both keys change, so the static text and the formatted one can be told apart by how they
    // react to the same new table.
    writeTable(R"("OK" = "Beleza"; "FINALIZE_USER_HEADER_TITLE" = "Oi, %@.";)");
    tessaline::platform::TestHooks::resetBundle(); // the platform reads the changed table again...
    Bundle::setKitPath(root_);
    // Proves that the bundle now serves the new table. Localization itself is not reset, so an old
    // text seen below can only be one that it kept.
    ASSERT_EQ(Bundle::kit().localizedString("OK", "Localizable"), "Beleza");

    // ...but the text already read stays, the same object, while a function formats anew.
    EXPECT_EQ(&Localization::ok(), &first);
    EXPECT_EQ(Localization::ok(), "Certo");
    EXPECT_EQ(Localization::finalizeUserHeaderTitle("Ana"), "Oi, Ana.");
}

TEST_F(LocalizationTest, ParameterisedTextsTakeTheirArgumentsInOrder) {
    // The first entry takes two arguments, so swapping them would change the sentence; the others
    // take one each.
    writeTable(R"(
        "PROFILE_TERMS_TEXT" = "Li os %@ e a %@.";
        "CARD_VIEW_NUMBER" = "Final %@";
        "CARD_VIEW_EXPIRATION_DATE" = "Vence em %@";
        "FINALIZE_USER_HEADER_TITLE" = "Olá, %@!";
    )");
    // The results are computed while the vector is being built, which is after the table has been
    // written.
    struct Case {
        std::string actual;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{
             {Localization::profileTermsText("Termos de Uso", "Política de Privacidade"),
              "Li os Termos de Uso e a Política de Privacidade."},
             {Localization::cardViewNumber("4242"), "Final 4242"},
             {Localization::cardViewExpirationDate("09/27"), "Vence em 09/27"},
             {Localization::finalizeUserHeaderTitle("Ana"), "Olá, Ana!"},
             // An argument is inserted as it stands, never read as a format.
             {Localization::finalizeUserHeaderTitle("100%% %@"), "Olá, 100%% %@!"},
         })
        EXPECT_EQ(c.actual, c.expected);
}

TEST_F(LocalizationTest, RacingFirstReadsAgreeOnOneText) {
    writeTable(R"("OK" = "Certo";)");
    // Sized before the threads start, so the slots never move. Each thread writes its own slot and
    // the main thread reads them only after joining, so no lock is needed.
    std::vector<const std::string*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &Localization::ok(); });
    for (auto& thread : threads)
        thread.join();
    // Collapsing the eight addresses into a set leaves one element only if every thread received
    // the same object; equal text in separate objects would fail.
    EXPECT_EQ(std::set<const std::string*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(*seen[0], "Certo");
}

TEST_F(LocalizationTest, FiveImagesLoadUnderNamesOtherThanTheirMembers) {
    // Refers to the catalogue's asset itself, while the name is a separate string that says what
    // the asset should load.
    struct Case {
        const ImageAsset& asset;
        std::string name;
    };
    for (const auto& c :
         std::vector<Case>{{Asset::icoKeyboardDone, "ico_keyboard_done"},
                           {Asset::icoKeyboardDoneDisabled, "ico_keyboard_done_disabled"},
                           {Asset::iconKeyboardBack, "icon_keyboard_back"},
                           {Asset::icoLoading, "ico_loading"},
                           {Asset::icoSucess, "ico_sucess"}}) {
        // Checked before the file is written under the expected name, so a wrong name is reported
        // by itself as well as through the failed load that follows.
        EXPECT_EQ(c.asset.name, c.name);
        // Width and height differ so that a reader mixing up the two would be noticed.
        writeImage(c.name, 48, 40);
        auto image = c.asset.image();
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->path(), root_ / "images" / (c.name + ".png"));
        EXPECT_EQ(image->size(), (tessaline::platform::ui::Size{48, 40}));
    }
}

using LocalizationDeathTest = LocalizationTest;

// Sends log lines to standard error, where a death test looks for its expected text. Both levels
// are ignored, so no message is filtered out here.
class StderrLog : public tessaline::LogDestination {
public:
    void log(const std::string& message, tessaline::LogLevel, tessaline::LogLevel) override {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
};

// The DeathTest ending of the suite name makes GoogleTest run it before ordinary suites, and so
// before the test that starts threads. The process must first log where it searched for the bundle
// and then stop with the name of the image.
TEST_F(LocalizationDeathTest, AMissingImageStopsTheProcessAfterTheLineNamingTheBundleSearched) {
    writeImage("icoSucess", 24, 24); // the member's name is not the image's
    // The log's console is standard output; the death is judged on standard error.
    auto toStderr = [] {
        // Called inside the death statement, so the logger is changed in the dying child process
        // only and the parent keeps its own destinations.
        tessaline::ZembrioPayLogger::shared().setDestinations({std::make_shared<StderrLog>()});
    };
    // The folder is the one the dying process made for itself, under the same pattern.
    const std::string searched =
        "\U0001F534 - The kit's resource bundle was not found in " +
        (fs::temp_directory_path() / "tessaline-l10n-").string() +
        "[^:/]+: put Tessaline\\.bundle there, or set TESSALINE_BUNDLE_DIR to the bundle's "
        "folder\nFatal error: ";
    // The comma joins the redirection and the load into one expression, in that order, so the log
    // line is already going to standard error when the load fails. The expected text is a regular
    // expression, hence the escaped dots and the open-ended match for the folder's random suffix.
    EXPECT_DEATH((toStderr(), Asset::icoSucess.image()),
                 searched + "Unable to load image named ico_sucess\\.");
    // This asset has the same name as its member but no file was written for it, so the same two
    // messages must appear for a plainly absent image.
    EXPECT_DEATH((toStderr(), Asset::icoClose.image()),
                 searched + "Unable to load image named icoClose\\.");
}

// The bundle the build puts beside the libraries.
class KitBundleTest : public ::testing::Test {
protected:
    // Removes the environment override so that the kit finds the built bundle whatever the
    // developer's shell has set. The resets come after that, so the next lookup starts afresh
    // without the variable.
    void SetUp() override {
        // The value is copied into a string because the pointer from getenv need not survive the
        // change to the environment that follows.
        if (const char* old = std::getenv("TESSALINE_BUNDLE_DIR"))
            savedEnv_ = old;
        ::unsetenv("TESSALINE_BUNDLE_DIR");
        tessaline::platform::TestHooks::resetBundle();
        Localization::resetForTesting();
    }
    // Clears everything loaded from the built bundle, then puts the environment back so that later
    // tests see it as it was.
    void TearDown() override {
        Localization::resetForTesting();
        tessaline::platform::TestHooks::resetBundle();
        tessaline::platform::TestHooks::clearImageCache();
        // A variable that was set is restored, even when its value was empty; one that was unset
        // is removed again.
        savedEnv_ ? ::setenv("TESSALINE_BUNDLE_DIR", savedEnv_->c_str(), 1)
                  : ::unsetenv("TESSALINE_BUNDLE_DIR");
    }
    // Empty means the variable was not set, which is different from being set to an empty string.
    std::optional<std::string> savedEnv_;
};

TEST_F(KitBundleTest, HoldsEveryTextAndNothingElse) {
    fs::path table = Bundle::kit().path() / "pt-BR.lproj" / "Localizable.strings";
    // Stops here if the table is absent, naming the path, instead of going on to report every key
    // as missing.
    ASSERT_TRUE(fs::is_regular_file(table)) << table;
    std::ifstream in(table);
    std::stringstream content;
    content << in.rdbuf();
    // Kept in a named variable because the regex iterators below point into this string while they
    // run.
    std::string text = content.str();
    // Takes the key from each line that starts with a quoted name followed by an equals sign and a
    // quote. The leading newline ties the match to the start of a line, so an entry must have at
    // least one line above it to be found.
    std::regex entry(R"~(\n"([A-Z0-9_]+)" = ")~");
    std::set<std::string> keys;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry);
         it != std::sregex_iterator(); ++it)
        keys.insert((*it)[1]);

    // The 141 static texts and the four with arguments, and no other key.
    std::set<std::string> expected = {"PROFILE_TERMS_TEXT", "CARD_VIEW_NUMBER",
                                      "CARD_VIEW_EXPIRATION_DATE", "FINALIZE_USER_HEADER_TITLE"};
    // Built from the same list the accessors are tested with, so the comparison works both ways: a
    // key without an accessor fails just like an accessor without a key.
    for (const auto& text : staticTexts)
        expected.insert(text.key);
    // 141 + 4 = 145. A key listed twice would collapse in the set and lower the count, so this
    // guards the list itself; it has to be raised when a text is added.
    EXPECT_EQ(expected.size(), 145u);
    EXPECT_EQ(keys, expected);

    // A percent sign left in a text read without arguments would usually be a placeholder nobody
    // fills. The check also means that a shipped static text cannot show a percent sign, since
    // even %% reads as one.
    for (const auto& text : staticTexts) {
        const std::string& value = text.read();
        EXPECT_FALSE(value.empty()) << text.key;
        EXPECT_EQ(value.find('%'), std::string::npos) << text.key << ": " << value;
    }
    // Compares with a direct lookup in the bundle, so the accessor and the table must agree on
    // this key.
    EXPECT_EQ(Localization::deeviceTrustPrimaryButtonLoading(),
              Bundle::kit().localizedString("DEEVICE_TRUST_PRIMARY_BUTTON_LOADING", "Localizable"));
}

TEST_F(KitBundleTest, ParameterisedTextsPlaceTheirArguments) {
    // Looks for the argument only and not for the full sentence, so translators can change the
    // wording without breaking the test.
    EXPECT_NE(Localization::cardViewNumber("4242").find("4242"), std::string::npos);
    EXPECT_NE(Localization::cardViewExpirationDate("09/27").find("09/27"), std::string::npos);
    EXPECT_NE(Localization::finalizeUserHeaderTitle("Ana").find("Ana"), std::string::npos);

    // The profile footer underlines fixed ranges: the terms at 81 (13 units long), the privacy
    // policy at 97 (23 units long).
    const std::string& terms = Localization::terms();
    const std::string& privacy = Localization::privacyPolicy();
    EXPECT_EQ(utf16Length(terms), 13u) << terms;
    EXPECT_EQ(utf16Length(privacy), 23u) << privacy;
    // The real titles are passed as arguments, so the positions measured below are those in the
    // finished footer and not in its format.
    std::string footer = Localization::profileTermsText(terms, privacy);
    auto termsAt = footer.find(terms);
    // Starts after the terms so that an earlier occurrence of the policy's title is not taken. If
    // the terms were not found, this sum would wrap round, but the assertion on termsAt stops the
    // test before the result is used.
    auto privacyAt = footer.find(privacy, termsAt + terms.size());
    ASSERT_NE(termsAt, std::string::npos) << footer;
    ASSERT_NE(privacyAt, std::string::npos) << footer;
    // find returns byte offsets, so the text in front is measured again in UTF-16 units; an
    // accented letter before the terms takes two bytes but counts as one unit.
    EXPECT_EQ(utf16Length(footer.substr(0, termsAt)), 81u) << footer;
    EXPECT_EQ(utf16Length(footer.substr(0, privacyAt)), 97u) << footer;
}

TEST_F(KitBundleTest, HoldsEveryImage) {
    // A set, because a directory is listed in no particular order.
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(Bundle::kit().path() / "images"))
        files.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const auto& named : images) {
        // Checks the name that the catalogue will load, then loads the image, so each entry is
        // proved against a real file and not just by its spelling.
        EXPECT_EQ(named.asset->name, named.name);
        expected.insert(std::string(named.name) + ".png");
        auto image = named.asset->image();
        ASSERT_NE(image, nullptr) << named.name;
        // A positive width shows that the file's dimensions could be read, beyond the file merely
        // being there.
        EXPECT_GT(image->size().width, 0) << named.name;
    }
    // Guards the list against a repeated name, which the set would hide; it has to be raised along
    // with each new image.
    EXPECT_EQ(expected.size(), 46u);
    // Equality works in both directions, so a leftover file that no asset uses fails the test as
    // surely as a missing one.
    EXPECT_EQ(files, expected);
}

} // namespace
