# Makes the script that saves a conversation: the converter's ES module turned into plain
# script (its one export removed) and our own rules after it, all inside one function, whose
# value is the answer. The pages' isolated world runs it as it is; nothing is left global.
# -DCONVERTER=turndown.es.js -DRULES=conversationcapture.js -DOUTPUT=...
file(READ "${CONVERTER}" converter)
string(REGEX REPLACE "export[ \t]*{[ \t]*TurndownService[ \t]+as[ \t]+default[ \t]*}[ \t]*;?" "" script "${converter}")
if(script STREQUAL converter)
  message(FATAL_ERROR "${CONVERTER}: its export of TurndownService was not found; the wrapper does not fit this version")
endif()
file(READ "${RULES}" rules)
file(WRITE "${OUTPUT}.tmp" "(function () {\n${script}\n${rules}\nreturn JSON.stringify(captureConversation(TurndownService));\n})()\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
