# Writes the manual page PAGE, formatted by GROFF as plain text, into the
# HTML page OUTPUT.
execute_process(
  COMMAND ${GROFF} -man -Tutf8 -P-cbou ${PAGE}
  OUTPUT_VARIABLE text
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not format ${PAGE}")
endif()
string(REPLACE "&" "&amp;" text "${text}")
string(REPLACE "<" "&lt;" text "${text}")
string(REPLACE ">" "&gt;" text "${text}")
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>korvat(1)</title>
<style>body{margin:2em;background:#fff;color:#111}pre{font-size:15px}</style>
</head>
<body>
<p><a href=\"index.html\">Back to the program</a></p>
<pre>${text}</pre>
</body>
</html>
")
