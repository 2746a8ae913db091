<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Do not sell my personal information</title></head>
<body>
<h1>Do not sell my personal information</h1>
<p>This development build sells and shares nothing: no data leaves this machine.</p>
</body>
</html>
